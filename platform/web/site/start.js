// Starts the program on the page: the page's and the files' parts first, then the backup kept from
// an earlier visit put where the program looks for it, then the program's module.
"use strict";

(async () => {
  const module = {};
  module.skaldrunPage = SkaldrunPage(module);
  module.skaldrunFiles = SkaldrunFiles(module);
  const backup = await module.skaldrunFiles.readBackup();
  document.getElementById("download-backup").disabled = backup === null;
  document.getElementById("download-backup").addEventListener("click", () => module.skaldrunFiles.downloadBackup());
  module.preRun = [() => {
    if (backup !== null) module.FS.writeFile(module.FS.cwd().replace(/\/$/, "") + "/skaldrun.bak", backup);
  }];
  module.print = module.printErr = () => {};
  await SkaldrunModule(module);
  // A .chr file the system opened the installed page with is opened as a dropped file is.
  if ("launchQueue" in window)
    window.launchQueue.setConsumer(async launch => {
      for (const handle of launch.files || []) {
        if (handle.kind !== "file") continue;
        module.skaldrunPage.openFile(await module.skaldrunFiles.take(await handle.getFile(), handle));
        break;
      }
    });
  if ("serviceWorker" in navigator) navigator.serviceWorker.register("sw.js").catch(() => {});
})();
