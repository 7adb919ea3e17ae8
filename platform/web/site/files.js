// Files as a browser allows: what a person opens or drops is put into the program's memory file
// system, each under a folder of its own, and the program reads it there. A write the program makes
// (document/file_access_web.cpp) comes here: the person's own file where the browser lets the page
// write to it, else a download under the file's name; the program's backup (skaldrun.bak) into the
// origin's private storage, where it stays for Restore across a reload of the page. Nothing is
// ever sent anywhere.
"use strict";

function SkaldrunFiles(module) {
  const files = {};
  const handles = new Map();  // a path in the memory file system -> the person's file, or null
  let opened = 0;
  let lastName = "";

  const Backup = "skaldrun.bak";
  const MayNotWrite = 1, WriteFailed = 2;

  // The page's private storage: one IndexedDB store, one record per name.
  function store(mode) {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open("skaldrun", 1);
      request.onupgradeneeded = () => request.result.createObjectStore("files");
      request.onsuccess = () => resolve(request.result.transaction("files", mode).objectStore("files"));
      request.onerror = () => reject(request.error);
    });
  }
  function done(request) {
    return new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }
  files.readBackup = async () => {
    try { return (await done((await store("readonly")).get(Backup))) || null; } catch (e) { return null; }
  };
  async function keepBackup(bytes) {
    const objects = await store("readwrite");
    await done(objects.put(bytes, Backup));
    await new Promise((resolve, reject) => {
      objects.transaction.oncomplete = resolve;
      objects.transaction.onerror = objects.transaction.onabort = () => reject(objects.transaction.error);
    });
  }

  // A path of the program's own for a name, with the person's file behind it (or none).
  function pathFor(name, handle) {
    const folder = "/files/" + ++opened;
    module.FS.mkdirTree(folder);
    const path = folder + "/" + name.replace(/\//g, "_");
    handles.set(path, handle);
    lastName = name;
    return path;
  }

  // Takes a file the person gave (opened or dropped) into the memory file system.
  files.take = async (file, handle) => {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const path = pathFor(file.name, handle);
    module.FS.writeFile(path, bytes);
    return path;
  };

  // The program's filters, "description\npattern\n" each, as the pickers take them.
  function typesOf(filters) {
    const lines = filters.split("\n");
    const types = [];
    let all = false;
    for (let i = 0; i + 1 < lines.length; i += 2) {
      const patterns = lines[i + 1].split(";").map(p => p.trim());
      if (patterns.includes("*.*") || patterns.includes("*")) { all = true; continue; }
      const extensions = patterns.filter(p => /^\*\.[^*?]+$/.test(p)).map(p => p.slice(1));
      if (extensions.length > 0)
        types.push({description: lines[i], accept: {"application/octet-stream": extensions}});
    }
    return {types, all};
  }

  const input = document.getElementById("open-input");
  function pickWithInput(accept) {
    return new Promise(resolve => {
      input.value = "";
      input.accept = accept;
      const finish = file => { input.onchange = input.oncancel = null; resolve(file); };
      input.onchange = () => finish(input.files.length > 0 ? input.files[0] : null);
      input.oncancel = () => finish(null);
      input.click();
    });
  }

  // Save As without a save picker: the name to download the file under.
  const nameBox = document.getElementById("save-as");
  function askName(title) {
    return new Promise(resolve => {
      nameBox.querySelector("h2").textContent = title || "Save As";
      const field = nameBox.querySelector("input");
      field.value = lastName;
      nameBox.onclose = () => {
        nameBox.onclose = null;
        resolve(nameBox.returnValue === "save" && field.value.trim() !== "" ? field.value.trim() : null);
      };
      nameBox.returnValue = "";
      nameBox.showModal();
      field.select();
    });
  }

  // A file dialog: the chosen path, or null for Cancel.
  files.choose = async (save, title, filters, defaultExtension) => {
    const {types, all} = typesOf(filters);
    try {
      if (!save) {
        if (window.showOpenFilePicker) {
          const [handle] = await window.showOpenFilePicker({types, excludeAcceptAllOption: !all, multiple: false});
          return await files.take(await handle.getFile(), handle);
        }
        const file = await pickWithInput(all ? "" : types.flatMap(t => Object.values(t.accept).flat()).join(","));
        return file ? await files.take(file, null) : null;
      }
      if (window.showSaveFilePicker) {
        const handle = await window.showSaveFilePicker({types, excludeAcceptAllOption: !all, suggestedName: lastName});
        return pathFor(handle.name, handle);
      }
      let name = await askName(title);
      if (name === null) return null;
      if (defaultExtension && !name.includes(".")) name += "." + defaultExtension;
      return pathFor(name, null);
    } catch (e) {
      if (e && e.name === "AbortError") return null;
      throw e;
    }
  };

  function download(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], {type: "application/octet-stream"}));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // The program writes bytes as the whole content of path: 0 written, 1 the page may not write
  // there, 2 the write failed. The person's file is written through a writable stream, which the
  // browser writes beside the file and moves into its place only on close.
  files.write = async (path, bytes, program) => {
    if (program) {
      try {
        await keepBackup(bytes);
        document.getElementById("download-backup").disabled = false;
        return 0;
      } catch (e) {
        return WriteFailed;
      }
    }
    const handle = handles.get(path);
    const name = path.slice(path.lastIndexOf("/") + 1);
    if (!handle) {
      download(name, bytes);
      return 0;
    }
    let stream = null;
    try {
      stream = await handle.createWritable();
    } catch (e) {
      return e && (e.name === "NotAllowedError" || e.name === "SecurityError") ? MayNotWrite : WriteFailed;
    }
    try {
      await stream.write(bytes);
      await stream.close();
      return 0;
    } catch (e) {
      try { await stream.abort(); } catch (ignored) {}
      return WriteFailed;
    }
  };

  files.downloadBackup = async () => {
    const bytes = await files.readBackup();
    if (bytes) download(Backup, bytes);
  };

  return files;
}
