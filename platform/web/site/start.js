// Starts the program on the page: the page's and the files' parts first, then the program's module,
// compiled meanwhile (boot.js). The backup kept from an earlier visit is put where the program looks
// for it before the program is given the first of a person's input, which Restore, or an Open that
// writes a new backup, can only come from; so it need not wait before its first frame.
"use strict";

(async () => {
  const module = {};
  module.skaldrunPage = SkaldrunPage(module);
  module.skaldrunFiles = SkaldrunFiles(module);
  const download = document.getElementById("download-backup");
  download.addEventListener("click", () => module.skaldrunFiles.downloadBackup());
  const backup = module.skaldrunFiles.readBackup();
  let started;
  const running = new Promise(resolve => { started = resolve; });
  module.onRuntimeInitialized = () => started();
  module.skaldrunPage.holdInputUntil(Promise.all([backup, running]).then(([bytes]) => {
    download.disabled = bytes === null;
    if (bytes !== null) module.FS.writeFile(module.FS.cwd().replace(/\/$/, "") + "/skaldrun.bak", bytes);
  }));
  module.instantiateWasm = (imports, receive) => {
    window.skaldrunCompiled.then(compiled => WebAssembly.instantiate(compiled, imports)
                                             .then(instance => receive(instance, compiled)));
    return {};
  };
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
