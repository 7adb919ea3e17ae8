// The page's part of the web host: makes and changes the elements that show the program's windows
// (platform/web/web_host.cpp says which, where and with what), and queues what a person does on
// them for the program's loop, which takes the queue while it waits for input. Nothing here
// decides anything of the program: every text, place, state and answer comes from it.
"use strict";

function SkaldrunPage(module) {
  // What the program's host calls the kinds of element and the events (web_host.cpp: Kind, Event).
  const Kinds = {frame: 1, popup: 2, pane: 3, label: 4, edit: 5, group: 6, radio: 7, check: 8, button: 9,
                 list: 10, icon: 11, box: 12, tabs: 13, page: 14};
  const Events = {typed: 1, clicked: 2, picked: 3, pickedTab: 4, command: 5, closed: 6, character: 7, ticked: 8,
                  dropped: 9, answered: 10};
  const EscapeCharacter = 0x1b;
  const NumberOnly = 0x2000, TypeMask = 0x000f, DefaultButton = 1, CentredText = 0x0300, Centred = 0x0800;

  const desktop = document.getElementById("desktop");
  const shown = new Map();  // the program's window (its address) -> what shows it
  let uniqueId = 0;

  // ---------------------------------------------------------------------------------------------
  // The queue of a person's input, which the program's loop takes (whenEvent, nextEvent).

  const queue = [];
  let wake = null;
  const page = {event: null};

  // The waiting program is woken once the handler that queued the event has returned, as it would
  // be from a promise, but with nothing made for it: an About box's animation wakes it on every tick.
  function wakeProgram() {
    if (wake !== null) { const w = wake; wake = null; queueMicrotask(w); }
  }
  function post(kind, window, number = 0, text = "") {
    queue.push({kind, window, number, text, queued: false});
    wakeProgram();
  }
  // A tick is its timer's own record, queued once however many intervals pass before it is taken.
  function postTick(timer) {
    if (timer.queued) return;
    timer.queued = true;
    queue.push(timer);
    wakeProgram();
  }
  // Input waits for what the page must have in place before the program may act on it.
  let held = Promise.resolve();
  page.holdInputUntil = ready => { held = ready; };
  // The program's wait (web_host.cpp): wakeUp is called at once while the queue holds an event, so
  // the program goes on without returning to the browser, or else when one is queued.
  page.whenEvent = wakeUp => {
    if (held !== null) {
      held.then(() => { held = null; page.whenEvent(wakeUp); });
      return;
    }
    if (queue.length > 0) wakeUp();
    else wake = wakeUp;
  };
  page.nextEvent = () => {
    if (queue.length === 0) { page.event = null; return 0; }
    page.event = queue.shift();
    page.event.queued = false;
    return page.event.kind;
  };

  // ---------------------------------------------------------------------------------------------
  // Dialog units: measured from the dialog font as the Qt host measures its own, the average width
  // of the 52 letters and the font's height.

  page.baseUnits = () => {
    const context = document.createElement("canvas").getContext("2d");
    context.font = getComputedStyle(desktop).font || "8pt sans-serif";
    const metrics = context.measureText("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const height = Math.ceil((metrics.fontBoundingBoxAscent || 10) + (metrics.fontBoundingBoxDescent || 3));
    return [Math.round(metrics.width / 52), height];
  };
  page.workArea = () => [desktop.clientWidth || window.innerWidth, window.innerHeight];

  // The text a control shows of its caption: '&' marks the next letter as the mnemonic, "&&" is one '&'.
  function Shown(text) { return text.replace(/&(.)/g, "$1"); }

  function place(element, x, y, width, height) {
    element.style.left = x + "px";
    element.style.top = y + "px";
    element.style.width = width + "px";
    element.style.height = height > 0 ? height + "px" : "";
  }

  function make(tag, className, parent) {
    const element = document.createElement(tag);
    if (className) element.className = className;
    if (parent) parent.appendChild(element);
    return element;
  }

  function clientOf(handle) {
    const parent = shown.get(handle);
    return parent ? parent.client : desktop;
  }

  // ---------------------------------------------------------------------------------------------
  // Making the elements.

  function makeFrame(record, handle, text) {
    const frame = make("section", "window", desktop);
    const bar = make("header", "caption", frame);
    record.caption = make("h1", "", bar);
    const close = make("button", "close", bar);
    close.type = "button";
    close.textContent = "\u00d7";
    close.setAttribute("aria-label", "Close");
    close.addEventListener("click", () => post(Events.closed, handle));
    record.menubar = make("nav", "menubar", frame);
    record.menubar.setAttribute("role", "menubar");
    record.menus = [];
    record.items = [];
    record.client = make("div", "client", frame);
    frame.setAttribute("aria-labelledby", record.caption.id = "caption" + ++uniqueId);
    record.element = frame;
    record.drops = false;
    frame.hidden = true;
  }

  function makePopup(record, handle, parentHandle, style) {
    const popup = make("div", "popup" + ((style & 0x80) ? " modal-frame" : ""), document.body);
    popup.setAttribute("role", "dialog");
    record.client = make("div", "client", popup);
    record.element = popup;
    record.centred = (style & Centred) !== 0;
    popup.hidden = true;
  }

  function makeControl(record, handle, kind, parent, text, style) {
    let element;
    switch (kind) {
      case Kinds.label:
        element = make("div", "label", parent);
        record.text = element;
        break;
      case Kinds.edit:
        element = make("input", "edit", parent);
        element.type = "text";
        element.spellcheck = false;
        element.autocomplete = "off";
        if (style & NumberOnly) element.inputMode = "numeric";
        element.addEventListener("input", () => post(Events.typed, handle, 0, element.value));
        record.input = element;
        break;
      case Kinds.group:
        element = make("fieldset", "group" + ((style & CentredText) === CentredText ? " centred" : ""), parent);
        record.text = make("legend", "", element);
        break;
      case Kinds.radio:
      case Kinds.check: {
        element = make("label", "option", parent);
        const input = make("input", "", element);
        input.type = kind === Kinds.radio ? "radio" : "checkbox";
        record.text = make("span", "", element);
        input.addEventListener("click", () => post(Events.clicked, handle));
        record.input = input;
        break;
      }
      case Kinds.button:
        element = make("button", "push", parent);
        element.type = "button";
        if ((style & TypeMask) === DefaultButton) element.classList.add("default");
        element.addEventListener("click", () => post(Events.clicked, handle));
        record.text = element;
        record.input = element;
        break;
      case Kinds.list:
        element = make("select", "list", parent);
        element.addEventListener("change", () => post(Events.picked, handle, element.selectedIndex));
        record.input = element;
        break;
      case Kinds.icon:
        element = make("canvas", "icon", parent);
        element.width = element.height = 32;
        element.setAttribute("aria-hidden", "true");
        record.context = element.getContext("2d");
        break;
      case Kinds.box:
        element = make("div", "box", parent);
        break;
      case Kinds.tabs: {
        element = make("div", "tabs", parent);
        record.tablist = make("div", "tablist", element);
        record.tablist.setAttribute("role", "tablist");
        record.tabs = [];
        record.client = make("div", "tabclient", element);
        break;
      }
    }
    record.element = element;
    if (record.client === undefined) record.client = element;
    element.hidden = true;
  }

  page.make = (handle, kind, parentHandle, x, y, width, height, text, style) => {
    const record = {kind, handle};
    if (kind === Kinds.frame) {
      makeFrame(record, handle, text);
    } else if (kind === Kinds.popup) {
      makePopup(record, handle, parentHandle, style);
    } else if (kind === Kinds.pane || kind === Kinds.page) {
      const parent = shown.get(parentHandle);
      const holder = parent ? (kind === Kinds.page ? parent.element : parent.client) : desktop;
      record.element = make("div", kind === Kinds.page ? "page" : "pane", holder);
      if (kind === Kinds.page) {
        record.element.setAttribute("role", "tabpanel");
        record.element.id = "page" + ++uniqueId;
        record.tabControl = parent;
      }
      record.client = record.element;
      record.element.hidden = true;
    } else {
      makeControl(record, handle, kind, clientOf(parentHandle), text, style);
    }
    shown.set(handle, record);
    if (kind === Kinds.popup) {
      place(record.client, 0, 0, width, height);
      record.width = width;
      record.height = height;
    } else if (kind === Kinds.frame) {
      place(record.client, 0, 0, width, height);
      record.client.style.position = "relative";
    } else {
      place(record.element, x, y, width, height);
    }
    if (text !== "") page.setText(handle, text);
  };

  page.move = (handle, x, y, width, height) => {
    const record = shown.get(handle);
    if (!record) return;
    if (record.kind === Kinds.frame) {
      record.client.style.width = width + "px";
      record.client.style.height = height + "px";
    } else {
      place(record.element, x, y, width, height);
    }
  };

  page.destroy = handle => {
    const record = shown.get(handle);
    if (!record) return;
    shown.delete(handle);
    if (record.kind === Kinds.frame || record.kind === Kinds.popup) record.element.remove();
    else record.element.remove();
    for (const [key, timer] of timers)
      if (timer.window === handle) page.stopTimer(handle, timer.number);
  };

  // ---------------------------------------------------------------------------------------------
  // A window's state.

  page.setText = (handle, text) => {
    const record = shown.get(handle);
    if (!record) return;
    switch (record.kind) {
      case Kinds.frame:
        record.caption.textContent = text;
        document.title = text;  // the window is the page: its caption is the page's title
        break;
      case Kinds.popup:
        record.element.setAttribute("aria-label", text);
        break;
      case Kinds.edit:
        if (record.input.value !== text) record.input.value = text;
        break;
      case Kinds.label:
        record.text.textContent = text;
        break;
      case Kinds.group:
      case Kinds.radio:
      case Kinds.check:
      case Kinds.button:
        record.text.textContent = Shown(text);
        break;
    }
  };

  // The name assistive technology reads, as the program gives it.
  page.setName = (handle, name) => {
    const record = shown.get(handle);
    if (!record || !record.input || name === "") return;
    record.input.setAttribute("aria-label", name);
  };

  page.setEnabled = (handle, enabled) => {
    const record = shown.get(handle);
    if (!record) return;
    if (record.input) record.input.disabled = !enabled;
    if (record.kind === Kinds.radio || record.kind === Kinds.check || record.kind === Kinds.label ||
        record.kind === Kinds.group)
      record.element.classList.toggle("disabled", !enabled);
    if (record.kind === Kinds.group) record.element.disabled = !enabled && false;
    if (record.kind === Kinds.tabs) for (const tab of record.tabs) tab.disabled = !enabled;
  };

  page.setVisible = (handle, visible) => {
    const record = shown.get(handle);
    if (!record) return;
    record.element.hidden = !visible;
    if (visible && record.kind === Kinds.popup) centre(record);
    if (record.kind === Kinds.page) linkTabs(record.tabControl);
    if (visible && record.kind === Kinds.frame) desktop.classList.add("running");
  };

  function centre(record) {
    const frame = record.element;
    frame.style.left = Math.max(0, Math.round((window.innerWidth - frame.offsetWidth) / 2)) + "px";
    frame.style.top = Math.max(0, Math.round((window.innerHeight - frame.offsetHeight) / 2)) + "px";
  }

  page.setChecked = (handle, checked) => {
    const record = shown.get(handle);
    if (record && record.input) record.input.checked = checked !== 0;
  };

  // A list's entries, or a tab control's tabs.
  page.setItem = (handle, index, text) => {
    const record = shown.get(handle);
    if (!record) return;
    if (record.kind === Kinds.tabs) {
      let tab = record.tabs[index];
      if (!tab) {
        tab = make("button", "tab", record.tablist);
        tab.type = "button";
        tab.setAttribute("role", "tab");
        tab.id = "tab" + ++uniqueId;
        tab.addEventListener("click", () => post(Events.pickedTab, handle, record.tabs.indexOf(tab)));
        record.tabs.push(tab);
      }
      if (tab.textContent !== text) tab.textContent = text;
      return;
    }
    const options = record.input.options;
    if (index < options.length) {
      if (options[index].text !== text) options[index].text = text;
    } else {
      record.input.add(new Option(text));
    }
  };

  page.trimItems = (handle, count) => {
    const record = shown.get(handle);
    if (!record) return;
    if (record.kind === Kinds.tabs) {
      while (record.tabs.length > count) record.tabs.pop().remove();
    } else {
      while (record.input.options.length > count) record.input.remove(record.input.options.length - 1);
    }
  };

  page.select = (handle, index) => {
    const record = shown.get(handle);
    if (!record) return;
    if (record.kind === Kinds.tabs) {
      record.selected = index;
      record.tabs.forEach((tab, at) => {
        tab.setAttribute("aria-selected", at === index ? "true" : "false");
        tab.tabIndex = at === index ? 0 : -1;
      });
      linkTabs(record);
    } else if (record.input.selectedIndex !== index) {
      record.input.selectedIndex = index;
    }
  };

  // The shown page is the selected tab's panel.
  function linkTabs(tabControl) {
    if (!tabControl || !tabControl.tabs) return;
    const tab = tabControl.tabs[tabControl.selected];
    for (const record of shown.values()) {
      if (record.tabControl !== tabControl) continue;
      if (!record.element.hidden && tab) {
        record.element.setAttribute("aria-labelledby", tab.id);
        tab.setAttribute("aria-controls", record.element.id);
      }
    }
  }

  // ---------------------------------------------------------------------------------------------
  // The menu bar: one menu button per popup, its items in a role=menu list below it.

  page.clearMenu = handle => {
    const record = shown.get(handle);
    if (!record || !record.menubar) return;
    record.menubar.replaceChildren();
    record.menus = [];
    record.items = [];
  };

  function closeMenus(record, except) {
    for (const menu of record.menus) {
      if (menu === except) continue;
      menu.list.hidden = true;
      menu.button.setAttribute("aria-expanded", "false");
    }
  }

  page.addMenuPopup = (handle, text) => {
    const record = shown.get(handle);
    if (!record) return;
    const holder = make("div", "menu", record.menubar);
    const button = make("button", "menutitle", holder);
    button.type = "button";
    button.setAttribute("role", "menuitem");
    button.setAttribute("aria-haspopup", "menu");
    button.setAttribute("aria-expanded", "false");
    button.textContent = Shown(text);
    const list = make("div", "menulist", holder);
    list.setAttribute("role", "menu");
    list.setAttribute("aria-label", Shown(text));
    list.hidden = true;
    const menu = {button, list};
    button.addEventListener("click", () => {
      closeMenus(record, menu);
      list.hidden = !list.hidden;
      button.setAttribute("aria-expanded", list.hidden ? "false" : "true");
      if (!list.hidden) { const first = list.querySelector("[role=menuitem]:not([aria-disabled=true])"); if (first) first.focus(); }
    });
    holder.addEventListener("keydown", event => {
      if (event.key === "Escape") { closeMenus(record); button.focus(); }
      if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        const items = [...list.querySelectorAll("[role=menuitem]")];
        const at = items.indexOf(document.activeElement);
        const next = items[(at + (event.key === "ArrowDown" ? 1 : items.length - 1)) % items.length];
        if (next) { next.focus(); event.preventDefault(); }
      }
    });
    record.menus.push(menu);
  };

  page.addMenuItem = (handle, text, command, enabled, separator) => {
    const record = shown.get(handle);
    if (!record || record.menus.length === 0) return;
    const menu = record.menus[record.menus.length - 1];
    if (separator) {
      make("div", "separator", menu.list).setAttribute("role", "separator");
      record.items.push(null);
      return;
    }
    const item = make("button", "menuitem", menu.list);
    item.type = "button";
    item.setAttribute("role", "menuitem");
    const [label, accelerator] = text.split("\t");
    make("span", "", item).textContent = Shown(label);
    item.setAttribute("aria-label", Shown(label));
    // The text after "\t" is a label shown right-aligned only: no key is bound to it.
    if (accelerator) make("span", "accelerator", item).textContent = accelerator;
    item.setAttribute("aria-disabled", enabled ? "false" : "true");
    item.addEventListener("click", () => {
      if (item.getAttribute("aria-disabled") === "true") return;
      closeMenus(record);
      post(Events.command, handle, command);
    });
    record.items.push(item);
  };

  page.enableMenuItem = (handle, at, enabled) => {
    const record = shown.get(handle);
    const item = record && record.items[at];
    if (item) item.setAttribute("aria-disabled", enabled ? "false" : "true");
  };

  document.addEventListener("click", event => {
    for (const record of shown.values())
      if (record.menubar && !record.menubar.contains(event.target)) closeMenus(record);
  });

  // ---------------------------------------------------------------------------------------------
  // Pixels: the icon control's icon, and the program's pixels copied onto it, read from the
  // program's own buffer into one image made once, so that a drawing tick allocates nothing.

  function imageFor(record, width, height) {
    if (!record.image || record.image.width !== width || record.image.height !== height)
      record.image = record.context.createImageData(width, height);
    return record.image;
  }

  // The program's pixels are 0xAARRGGBB words; an image's are bytes R, G, B, A.
  function copyPixels(image, address, count) {
    const words = module.HEAPU32;
    const bytes = image.data;
    for (let i = 0, at = address >>> 2; i < count; ++i, ++at) {
      const pixel = words[at];
      bytes[4 * i] = (pixel >>> 16) & 0xff;
      bytes[4 * i + 1] = (pixel >>> 8) & 0xff;
      bytes[4 * i + 2] = pixel & 0xff;
      bytes[4 * i + 3] = pixel >>> 24;
    }
  }

  page.showIcon = (handle, address, size) => {
    const record = shown.get(handle);
    if (!record) return;
    if (record.kind === Kinds.frame) {
      // The page's own icon, made once, after the first frame: making a PNG of it takes a while.
      const canvas = document.createElement("canvas");
      canvas.width = canvas.height = size;
      const context = canvas.getContext("2d");
      const image = context.createImageData(size, size);
      copyPixels(image, address, size * size);
      context.putImageData(image, 0, 0);
      setTimeout(() => {
        const link = document.getElementById("page-icon");
        if (link) link.href = canvas.toDataURL("image/png");
      }, 500);
      return;
    }
    const image = imageFor(record, size, size);
    copyPixels(image, address, size * size);
    record.context.putImageData(image, 0, 0);
  };

  page.showPixels = (handle, address, width, height) => {
    const record = shown.get(handle);
    if (!record || !record.context) return;
    const image = imageFor(record, width, height);
    copyPixels(image, address, width * height);
    record.context.putImageData(image, 0, 0);
  };

  // ---------------------------------------------------------------------------------------------
  // Timers: one interval each, its ticks queued as its own record.

  const timers = new Map();
  page.startTimer = (handle, id, interval) => {
    const key = handle + ":" + id;
    let timer = timers.get(key);
    if (timer) clearInterval(timer.interval);
    else timers.set(key, timer = {kind: Events.ticked, window: handle, number: id, text: "", queued: false});
    timer.interval = setInterval(() => postTick(timer), interval);
  };
  page.stopTimer = (handle, id) => {
    const key = handle + ":" + id;
    const timer = timers.get(key);
    if (!timer) return;
    clearInterval(timer.interval);
    timers.delete(key);
    const at = queue.indexOf(timer);
    if (at >= 0) queue.splice(at, 1);
  };

  // ---------------------------------------------------------------------------------------------
  // Message boxes: a modal <dialog> with the caption, the text and OK, or Yes and No.

  const box = document.getElementById("message-box");
  page.showBox = (owner, text, caption, yesNo) => {
    box.querySelector("h2").textContent = caption;
    box.querySelector("p").textContent = text;
    const buttons = box.querySelector(".buttons");
    buttons.replaceChildren();
    const answers = yesNo ? [["Yes", 1], ["No", 0]] : [["OK", 1]];
    for (const [label, answer] of answers) {
      const button = make("button", "push", buttons);
      button.type = "button";
      button.textContent = label;
      button.addEventListener("click", () => {
        box.close();
        post(Events.answered, null, answer);
      });
    }
    box.showModal();
    buttons.firstChild.focus();
  };
  // Escape answers a box with OK as its only button; a question waits for Yes or No.
  box.addEventListener("cancel", event => {
    event.preventDefault();
    if (box.querySelectorAll(".buttons button").length === 1) box.querySelector(".buttons button").click();
  });

  // ---------------------------------------------------------------------------------------------
  // Keys typed on the window itself, files dropped on it, and the end of the program.

  // Keys typed with no control focused are the main window's, as on the desktop.
  function topLevel() {
    for (const record of shown.values()) if (record.kind === Kinds.frame) return record.handle;
    return null;
  }

  document.addEventListener("keydown", event => {
    if (box.open || event.ctrlKey || event.altKey || event.metaKey) return;
    const target = event.target;
    if (target instanceof HTMLInputElement || target instanceof HTMLSelectElement) return;
    if (target.closest && target.closest(".menu")) return;
    const window = topLevel();
    if (window === null) return;
    if (event.key === "Escape") post(Events.character, window, EscapeCharacter);
    else if (event.key.length === 1 && event.key.charCodeAt(0) < 128) post(Events.character, window, event.key.charCodeAt(0));
  });

  function frameTakingFiles() {
    for (const record of shown.values()) if (record.kind === Kinds.frame && record.drops) return record;
    return null;
  }
  page.acceptFiles = (handle, accepts) => {
    const record = shown.get(handle);
    if (record) record.drops = accepts !== 0;
  };
  document.addEventListener("dragover", event => {
    if (frameTakingFiles() && event.dataTransfer && [...event.dataTransfer.types].includes("Files")) {
      event.preventDefault();
      event.dataTransfer.dropEffect = "copy";
    }
  });
  document.addEventListener("drop", async event => {
    const frame = frameTakingFiles();
    if (!frame || !event.dataTransfer || event.dataTransfer.files.length === 0) return;
    event.preventDefault();
    const file = event.dataTransfer.files[0];
    const path = await module.skaldrunFiles.take(file, null);
    if (path !== null) post(Events.dropped, frame.handle, 0, path);
  });

  // A file the system gave the page, opened as one dropped on the window.
  page.openFile = path => {
    const frame = frameTakingFiles();
    if (frame && path !== null) post(Events.dropped, frame.handle, 0, path);
  };

  // The program has returned: what it left on the page goes, as its windows go with its process.
  page.programEnded = code => {
    for (const timer of timers.values()) clearInterval(timer.interval);
    timers.clear();
    for (const record of shown.values()) record.element.remove();
    shown.clear();
    desktop.classList.remove("running");
    document.getElementById("ended").hidden = false;
    document.title = "Skaldrun";
    // A page may close only a window a script opened; any other stays, with the editing over.
    window.close();
  };

  return page;
}
