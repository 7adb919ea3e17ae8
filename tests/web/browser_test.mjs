// The page in a real browser: Debian's chromium, headless, driven by Playwright as a person would
// use it, and read through the browser's own accessibility tree as a screen reader reads it.
// Run by tests/web/run.sh, which gives it through the environment:
//   SKALDRUN_SITE     the built site (build/web)
//   SKALDRUN_CLI      skaldrun-cli of the native build, whose set gives the bytes a save must write
//   SKALDRUN_WORK     a folder with ranger.chr, bad.chr and qt-controls.json (what the Qt host shows)
//   SKALDRUN_SHOTS    where to put the pictures of the three pages, if set
import { chromium } from "playwright-core";
import { execFileSync, execSync } from "node:child_process";
import { createServer } from "node:http";
import { readFileSync, writeFileSync, existsSync, mkdtempSync } from "node:fs";
import { join, extname } from "node:path";
import { test, before, after } from "node:test";
import assert from "node:assert/strict";

const site = process.env.SKALDRUN_SITE;
const cli = process.env.SKALDRUN_CLI;
const work = process.env.SKALDRUN_WORK;
const shots = process.env.SKALDRUN_SHOTS || "";
const ranger = join(work, "ranger.chr");
const original = readFileSync(ranger);
const qtControls = JSON.parse(readFileSync(join(work, "qt-controls.json"), "utf8"));

// ---------------------------------------------------------------------------------------------
// The site on 127.0.0.1, as any static server serves it.

const types = {".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".css": "text/css",
               ".png": "image/png", ".webmanifest": "application/manifest+json", ".json": "application/json",
               ".svg": "image/svg+xml"};
let server, origin, browser;

function serve() {
  return createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    if (name.endsWith("/")) name += "index.html";
    const file = join(site, name);
    if (name.includes("..") || !existsSync(file)) { response.writeHead(404); response.end(); return; }
    response.writeHead(200, {"Content-Type": types[extname(file)] || "application/octet-stream"});
    response.end(readFileSync(file));
  });
}

before(async () => {
  server = serve();
  await new Promise(resolve => server.listen(0, "127.0.0.1", resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({
    executablePath: execSync("command -v chromium").toString().trim(),
    args: ["--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run"],
  });
});
after(async () => {
  await browser?.close();
  server?.close();
});

// A page of its own (a fresh origin storage each), every request it makes recorded. pickers:
// "none" takes the File System Access API away, as browsers without it are; "opfs" answers the
// open and save pickers with files of the origin's private file system, which the browser writes
// as it would a person's file; "denied" and "quota" answer with a file whose writing fails so.
async function open(pickers = "none", at = origin) {
  const context = await browser.newContext({viewport: {width: 900, height: 700}, acceptDownloads: true});
  const page = await context.newPage();
  page.requests = [];
  page.errors = [];
  page.on("request", request => page.requests.push(request.url()));
  page.on("pageerror", error => page.errors.push(error.message));
  // The browser's own complaints: a file missing, or something the page's policy refused.
  page.on("console", message => { if (message.type() === "error") page.errors.push(message.text()); });
  await context.addInitScript(mode => {
    if (mode === "none") {
      delete window.showOpenFilePicker;
      delete window.showSaveFilePicker;
      return;
    }
    const handle = async name => (await navigator.storage.getDirectory()).getFileHandle(name, {create: true});
    const failing = real => ({
      name: real.name, kind: "file", getFile: () => real.getFile(),
      createWritable: async () => {
        if (mode === "denied") throw new DOMException("The permission was withdrawn.", "NotAllowedError");
        return {write: async () => { throw new DOMException("The quota is used up.", "QuotaExceededError"); },
                close: async () => {}, abort: async () => {}};
      },
    });
    window.showOpenFilePicker = async () => {
      const real = await handle("hero.chr");
      return [mode === "opfs" ? real : failing(real)];
    };
    window.showSaveFilePicker = async () => handle("copy.chr");
  }, pickers);
  await page.goto(at + "/");
  await page.getByRole("tab", {name: "Standard"}).waitFor();
  return page;
}

async function until(what, probe) {
  for (let i = 0; i < 200; ++i) {
    const found = await probe();
    if (found) return found;
    await new Promise(resolve => setTimeout(resolve, 25));
  }
  assert.fail(what);
}

async function menu(page, popup, item) {
  await page.getByRole("menuitem", {name: popup, exact: true}).click();
  await page.getByRole("menuitem", {name: item, exact: true}).click();
}

async function openWithInput(page, file) {
  const chooser = page.waitForEvent("filechooser");
  await menu(page, "File", "Open");
  await (await chooser).setFiles(file);
}

async function dropOn(page, name, bytes) {
  await page.evaluate(([name, bytes]) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(bytes)], name));
    const target = document.querySelector(".window .client");
    for (const type of ["dragenter", "dragover", "drop"])
      target.dispatchEvent(new DragEvent(type, {dataTransfer: transfer, bubbles: true, cancelable: true}));
  }, [name, [...bytes]]);
}

async function captionIs(page, caption) {
  await until(`the caption never became ${caption} (it is ${await page.title()})`,
              async () => (await page.title()) === caption);
}

// The message box shown: its caption and text, answered with button.
async function answerBox(page, button) {
  const box = page.getByRole("dialog");
  await box.waitFor();
  const shown = {caption: await box.locator("h2").textContent(), text: await box.locator("p").textContent()};
  await box.getByRole("button", {name: button, exact: true}).click();
  // Gone, or another box in its place.
  await until(`the box ${shown.caption} stayed`, async () => !(await box.isVisible()) ||
              (await box.locator("h2").textContent()) !== shown.caption);
  return shown;
}

// ---------------------------------------------------------------------------------------------
// The controls of the shown page as the browser's accessibility tree has them.

const Roles = ["textbox", "combobox", "radio", "checkbox", "button"];

async function controls(page) {
  const cdp = await page.context().newCDPSession(page);
  const {root} = await cdp.send("DOM.getDocument", {depth: 0});
  const {nodeId} = await cdp.send("DOM.querySelector", {nodeId: root.nodeId, selector: ".window .client"});
  const found = [];
  for (const role of Roles) {
    const {nodes} = await cdp.send("Accessibility.queryAXTree", {nodeId, role});
    for (const node of nodes) {
      if (node.ignored) continue;
      const property = name => (node.properties || []).find(p => p.name === name)?.value?.value;
      const checkable = role === "radio" || role === "checkbox";
      found.push({
        role,
        name: node.name?.value ?? "",
        value: checkable ? property("checked") === "true" : role === "button" ? null : (node.value?.value ?? ""),
        enabled: property("disabled") !== true,
      });
    }
  }
  await cdp.detach();
  return found.sort((a, b) => (a.role + "\0" + a.name + "\0" + String(a.value))
                              .localeCompare(b.role + "\0" + b.name + "\0" + String(b.value), "en"));
}

// The Qt host's controls without their boxes, which places() compares.
function sorted(list) {
  return [...list].map(({box, ...control}) => control).sort((a, b) => (a.role + "\0" + a.name + "\0" + String(a.value))
                                  .localeCompare(b.role + "\0" + b.name + "\0" + String(b.value), "en"));
}

// The controls whose place, from the page's first edit, differs from the Qt host's: the pixels of
// the page's dialog units are the Qt host's own. A radio button or a check box is the box around
// its button and text, as Qt's is.
async function misplaced(page, qt) {
  const places = await page.evaluate(() => {
    const client = document.querySelector(".window .client").getBoundingClientRect();
    const found = {};
    for (const control of document.querySelectorAll(".window .client [aria-label]")) {
      if (control.closest("[hidden]")) continue;
      const shown = control.closest(".option") ?? control;
      const box = shown.getBoundingClientRect();
      found[control.getAttribute("aria-label")] = [Math.round(box.x - client.x), Math.round(box.y - client.y)];
    }
    return found;
  });
  const first = qt.find(control => control.role === "textbox");
  const [dx, dy] = [places[first.name][0] - first.box[0], places[first.name][1] - first.box[1]];
  return qt.filter(control => {
    const place = places[control.name];
    return !place || place[0] - dx !== control.box[0] || place[1] - dy !== control.box[1];
  }).map(control => `${control.name} at ${places[control.name]} (Qt ${control.box.slice(0, 2)})`);
}

async function showPage(page, name) {
  await page.getByRole("tab", {name, exact: true}).click();
  await until(`the page ${name} never showed`, async () =>
    (await page.getByRole("tab", {name, exact: true}).getAttribute("aria-selected")) === "true" &&
    await page.getByRole("tabpanel").count() === 1 && await page.getByRole("tabpanel").isVisible());
}

async function field(page, name) {
  return page.getByRole("textbox", {name, exact: true}).inputValue();
}

// Types text into an edit as a person does: everything in it selected, then the keys.
async function typeInto(page, name, text) {
  const edit = page.getByRole("textbox", {name, exact: true});
  await edit.click();
  await edit.press("Control+A");
  await edit.pressSequentially(text);
  await until(`${name} never showed ${text}`, async () => (await edit.inputValue()) === text);
}

// The edits of every test that saves, made as a person makes them, and the same as skaldrun-cli set
// takes them.
const Edits = ["gender=Male", "race=Elf", "strength=18", "strengthPercent=50", "alignment=Lawful Good",
               "OpenLocks=70", "maxQuantities=1", "lore=30"];

async function makeEdits(page) {
  await showPage(page, "Standard");
  await page.getByRole("radio", {name: "Male", exact: true}).click();
  await page.getByRole("combobox", {name: "Race", exact: true}).selectOption({label: "Elf"});
  await typeInto(page, "Str:", "18");
  await typeInto(page, "Str: percentage", "50");
  await page.getByRole("combobox", {name: "Alignment", exact: true}).selectOption({label: "Lawful Good"});
  await until("Male was never checked", () => page.getByRole("radio", {name: "Male", exact: true}).isChecked());
  await showPage(page, "Special");
  await typeInto(page, "Open Locks", "70");
  await page.getByRole("checkbox", {name: "Max Quantitys", exact: true}).click();
  await until("Max Quantitys was never checked",
              () => page.getByRole("checkbox", {name: "Max Quantitys", exact: true}).isChecked());
  await showPage(page, "Advanced");
  await typeInto(page, "Lore Rating", "30");
}

const expected = (() => {
  const folder = mkdtempSync(join(work, "cli-"));
  const out = join(folder, "expected.chr");
  execFileSync(cli, ["set", "--quiet", "--output", out, ranger, ...Edits], {cwd: folder});
  return readFileSync(out);
})();

async function downloaded(page, action) {
  const download = page.waitForEvent("download");
  await action();
  const got = await download;
  return {name: got.suggestedFilename(), bytes: readFileSync(await got.path())};
}

async function privateFile(page, name) {
  return Buffer.from(await page.evaluate(async name => {
    const file = await (await (await navigator.storage.getDirectory()).getFileHandle(name)).getFile();
    return [...new Uint8Array(await file.arrayBuffer())];
  }, name));
}

async function putPrivateFile(page, name, bytes) {
  await page.evaluate(async ([name, bytes]) => {
    const handle = await (await navigator.storage.getDirectory()).getFileHandle(name, {create: true});
    const stream = await handle.createWritable();
    await stream.write(new Uint8Array(bytes));
    await stream.close();
  }, [name, [...bytes]]);
}

function onlyOwnRequests(page) {
  const foreign = page.requests.filter(url => !url.startsWith(origin + "/") && !url.startsWith("blob:") &&
                                              !url.startsWith("data:"));
  assert.deepEqual(foreign, [], "the page asked for something outside its origin");
  assert.deepEqual(page.errors, [], "the page's scripts failed");
}

// ---------------------------------------------------------------------------------------------

test("a character opened through the file input shows every control as the Qt host does, where it does", async () => {
  const page = await open("none");
  await openWithInput(page, ranger);
  await captionIs(page, "Skaldrun - [ranger.chr]");
  for (const name of ["Standard", "Special", "Advanced"]) {
    await showPage(page, name);
    await until(`${name}: the controls never matched`, async () =>
      JSON.stringify(await controls(page)) === JSON.stringify(sorted(qtControls[name])));
    assert.deepEqual(await controls(page), sorted(qtControls[name]), name);
    assert.deepEqual(await misplaced(page, qtControls[name]), [], `${name}: controls not where the Qt host has them`);
    if (shots) await page.locator(".window").screenshot({path: join(shots, `web-${name.toLowerCase()}.png`)});
  }
  onlyOwnRequests(page);
  await page.context().close();
});

test("a character dropped on the page opens; the page names itself after it", async () => {
  const page = await open("none");
  await dropOn(page, "ranger.chr", original);
  await captionIs(page, "Skaldrun - [ranger.chr]");
  assert.equal(await field(page, "Str:"), "12");
  onlyOwnRequests(page);
  await page.context().close();
});

test("Save without a writable file downloads exactly what skaldrun-cli set writes, after the question", async () => {
  const page = await open("none");
  await openWithInput(page, ranger);
  await captionIs(page, "Skaldrun - [ranger.chr]");
  await makeEdits(page);
  await menu(page, "File", "Save");
  const download = page.waitForEvent("download");
  const asked = await answerBox(page, "Yes");
  assert.deepEqual(asked, {caption: "Overwrite", text: "This will overwrite existing file ranger.chr, Proceed?"});
  const got = await download;
  assert.equal(got.suggestedFilename(), "ranger.chr");
  assert.ok(readFileSync(await got.path()).equals(expected), "the download differs from skaldrun-cli set's file");
  onlyOwnRequests(page);
  await page.context().close();
});

test("Save writes the opened file itself, and Save As the file the save picker gives", async () => {
  const page = await open("opfs");
  await putPrivateFile(page, "hero.chr", original);
  await menu(page, "File", "Open");
  await captionIs(page, "Skaldrun - [hero.chr]");
  await makeEdits(page);
  await menu(page, "File", "Save");
  await answerBox(page, "Yes");
  // The browser moves the written file into place on close: until then the old one, or for a moment none.
  await until("the file was never written", async () => {
    try { return !(await privateFile(page, "hero.chr")).equals(original); } catch (e) { return false; }
  });
  assert.ok((await privateFile(page, "hero.chr")).equals(expected), "the written file differs from skaldrun-cli set's");
  await menu(page, "File", "Save As...");
  await captionIs(page, "Skaldrun - [copy.chr]");
  assert.ok((await privateFile(page, "copy.chr")).equals(expected), "Save As wrote other bytes");
  onlyOwnRequests(page);
  await page.context().close();
});

test("Save As without a save picker downloads under the name given", async () => {
  const page = await open("none");
  await openWithInput(page, ranger);
  await captionIs(page, "Skaldrun - [ranger.chr]");
  await makeEdits(page);
  await menu(page, "File", "Save As...");
  const box = page.getByRole("dialog");
  await box.getByRole("textbox").fill("renamed.chr");
  const got = await downloaded(page, () => box.getByRole("button", {name: "Save", exact: true}).click());
  assert.equal(got.name, "renamed.chr");
  assert.ok(got.bytes.equals(expected), "the download differs from skaldrun-cli set's file");
  await captionIs(page, "Skaldrun - [renamed.chr]");
  await page.context().close();
});

test("Restore brings back the file as loaded, also after the page is loaded again", async () => {
  const page = await open("none");
  await openWithInput(page, ranger);
  await captionIs(page, "Skaldrun - [ranger.chr]");
  await typeInto(page, "Str:", "18");
  const backup = await downloaded(page, () => page.getByRole("button", {name: "Download the backup (skaldrun.bak)"}).click());
  assert.equal(backup.name, "skaldrun.bak");
  assert.ok(backup.bytes.equals(original), "the backup is not the file as loaded");
  await menu(page, "File", "Restore");
  await until("Restore never brought back Str: 12", async () => (await field(page, "Str:")) === "12");
  await page.reload();
  await page.getByRole("tab", {name: "Standard"}).waitFor();
  await menu(page, "File", "Restore");
  await until("Restore after a reload never showed Str: 12", async () => (await field(page, "Str:")) === "12");
  assert.equal(await field(page, "Dex:"), "17");
  onlyOwnRequests(page);
  await page.context().close();
});

test("a refused file gets the program's message and the open character keeps its edits", async () => {
  const page = await open("none");
  await openWithInput(page, ranger);
  await captionIs(page, "Skaldrun - [ranger.chr]");
  // Kept in the character once the page is left, as on every host.
  await typeInto(page, "Str:", "18");
  await showPage(page, "Special");
  await openWithInput(page, join(work, "bad.chr"));
  assert.deepEqual(await answerBox(page, "OK"), {caption: "Wrong File", text: "Skaldrun requires character v1.0 files."});
  await captionIs(page, "Skaldrun - [ranger.chr]");
  await showPage(page, "Standard");
  assert.equal(await field(page, "Str:"), "18");
  await page.context().close();
});

for (const [mode, caption, text] of [
  ["denied", "File Error", "Error opening file, /files/1/hero.chr"],
  ["quota", "Write Error", "Error writing file, /files/1/hero.chr"],
]) {
  test(`a write that fails (${mode}) says so and keeps the edits`, async () => {
    const page = await open(mode);
    await putPrivateFile(page, "hero.chr", original);
    await menu(page, "File", "Open");
    await captionIs(page, "Skaldrun - [hero.chr]");
    await typeInto(page, "Str:", "18");
    await menu(page, "File", "Save");
    await answerBox(page, "Yes");
    assert.deepEqual(await answerBox(page, "OK"), {caption, text});
    assert.equal(await field(page, "Str:"), "18");
    assert.ok((await privateFile(page, "hero.chr")).equals(original), "the file changed");
    await page.context().close();
  });
}

test("the page's policy allows nothing but its own origin", async () => {
  const page = await open("none");
  const policy = await page.locator('meta[http-equiv="Content-Security-Policy"]').getAttribute("content");
  assert.match(policy, /default-src 'none'/);
  assert.doesNotMatch(policy, /https?:|\*/);
  // A request the page tried anyway would be refused by the browser.
  const refused = await page.evaluate(async () => {
    try { await fetch("http://192.0.2.1/"); return false; } catch (e) { return true; }
  });
  assert.ok(refused);
  await page.context().close();
});

test("after the first visit the page opens with no server at all", async () => {
  const own = serve();
  await new Promise(resolve => own.listen(0, "127.0.0.1", resolve));
  const page = await open("none", `http://127.0.0.1:${own.address().port}`);
  await until("the service worker never took the page",
              () => page.evaluate(() => navigator.serviceWorker.controller !== null));
  await new Promise(resolve => { own.close(resolve); own.closeAllConnections(); });
  await page.reload();
  await page.getByRole("tab", {name: "Standard"}).waitFor();
  await openWithInput(page, ranger);
  await captionIs(page, "Skaldrun - [ranger.chr]");
  assert.equal(await field(page, "Str:"), "12");
  await page.context().close();
});

test("File Exit ends the editing: the window goes and the page says how to start again", async () => {
  const page = await open("none");
  await openWithInput(page, ranger);
  await captionIs(page, "Skaldrun - [ranger.chr]");
  await menu(page, "File", "Exit");
  await page.getByText("The editing has ended.").waitFor();
  assert.equal(await page.locator(".window").count(), 0);
  assert.equal(await page.title(), "Skaldrun");
  await page.context().close();
});

test("the About box's logo moves on its canvas, and its button closes it", async () => {
  const page = await open("none");
  await menu(page, "?", "About");
  const logo = page.locator(".popup canvas");
  await logo.waitFor();
  const frame = () => logo.evaluate(canvas => {
    const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let sum = 0;
    for (let i = 0; i < pixels.length; ++i) sum = (sum * 31 + pixels[i]) >>> 0;
    return sum;
  });
  const seen = new Set([await frame()]);
  await until("the logo never moved", async () => { seen.add(await frame()); return seen.size >= 3; });
  await page.locator(".popup").getByRole("button").click();
  await page.locator(".popup").waitFor({state: "detached"});
  onlyOwnRequests(page);
  await page.context().close();
});

// The module with every heap allocation counted (built beside the site by scripts/build-web), served
// in place of the page's own; the module object and the loop's wake-ups are left where a test reads
// them.
const countingBuild = process.env.SKALDRUN_WEB_BUILD || join(site, "..", "web-build");

async function openCounting() {
  const context = await browser.newContext({viewport: {width: 900, height: 700}});
  await context.route("**/skaldrun.wasm", route => route.fulfill({
    contentType: "application/wasm", body: readFileSync(join(countingBuild, "skaldrun_counting.wasm"))}));
  await context.route("**/skaldrun.js", route => route.fulfill({
    contentType: "text/javascript",
    body: readFileSync(join(countingBuild, "skaldrun_counting.js"), "utf8") + `
      const countedFactory = SkaldrunModule;
      SkaldrunModule = module => {
        window.countedModule = module;
        window.wakeUps = 0;
        const wait = module.skaldrunPage.whenEvent;
        module.skaldrunPage.whenEvent = wakeUp => { ++window.wakeUps; wait(wakeUp); };
        return countedFactory(module);
      };`}));
  const page = await context.newPage();
  page.errors = [];
  page.on("pageerror", error => page.errors.push(error.message));
  await page.goto(origin + "/");
  await page.getByRole("tab", {name: "Standard"}).waitFor();
  return page;
}

test("the About box's animation allocates nothing on the heap from one tick to the next", async () => {
  const page = await openCounting();
  await menu(page, "?", "About");
  await page.locator(".popup canvas").waitFor();
  const now = () => page.evaluate(() => [window.wakeUps, window.countedModule._skaldrun_allocations()]);
  const wakeUpsAfter = async (from, more) => {
    await until("the About box's timer stopped waking the program", async () => (await now())[0] >= from + more);
    return now();
  };
  // Settled first: whatever the box makes once is made by its first ticks.
  const [opened] = await now();
  const [settled, before] = await wakeUpsAfter(opened, 5);
  const [later, after] = await wakeUpsAfter(settled, 20);
  assert.equal(after - before, 0, `${after - before} allocations over ${later - settled} wake-ups of the loop`);
  await page.locator(".popup").getByRole("button").click();
  await page.locator(".popup").waitFor({state: "detached"});
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test("the keyboard as the browser gives it: Tab moves between the controls, keys pick and check", async () => {
  const page = await open("none");
  await openWithInput(page, ranger);
  await captionIs(page, "Skaldrun - [ranger.chr]");
  // In the template's order, which is the controls' order on the page: Male comes before Female.
  await page.getByRole("radio", {name: "Female", exact: true}).focus();
  await page.keyboard.press("Shift+Tab");
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute("aria-label")), "Male");
  await page.keyboard.press("Space");
  await until("Space on Male never checked it", () => page.getByRole("radio", {name: "Male", exact: true}).isChecked());
  assert.equal(await page.getByRole("radio", {name: "Female", exact: true}).isChecked(), false);
  const race = page.getByRole("combobox", {name: "Race", exact: true});
  await race.focus();
  const before = await race.inputValue();
  await page.keyboard.press("ArrowDown");
  await until("ArrowDown on Race never picked another entry", async () => (await race.inputValue()) !== before);
  const edit = page.getByRole("textbox", {name: "Dex:", exact: true});
  await edit.focus();
  await page.keyboard.press("End");
  await page.keyboard.press("Backspace");
  await page.keyboard.type("5");
  await until("Dex: never showed 15", async () => (await edit.inputValue()) === "15");
  // A letter in a number-only edit is refused by the program, and the edit shows its text again.
  await page.keyboard.type("x");
  await until("Dex: kept a letter", async () => (await edit.inputValue()) === "15");
  await page.context().close();
});
