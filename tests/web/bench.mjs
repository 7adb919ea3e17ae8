// The page's figures in Debian's chromium, headless (scripts/bench-web runs it):
//   first frame   from navigation to the first frame with the Standard page drawn, against a floor
//                 page of plain HTML with the same controls and values and no wasm, alternating,
//                 each run a first visit in a fresh browser context
//   where it goes when a first visit's module is compiled and instantiated, the page made, the frame
//   About box     the JavaScript objects its animation makes per tick, sampled by the heap profiler
//   download      what a first visit downloads (HTML, JS, wasm, style), each file gzip'd
//   edit and save a typed value and Save (after the question) to the file's bytes in hand, against
//                 skaldrun-cli set making the same edit and save
//   bench.mjs SITE SKALDRUN_CLI CHARACTER [RUNS]
import { chromium } from "playwright-core";
import { execFileSync, execSync } from "node:child_process";
import { createServer } from "node:http";
import { readFileSync, readdirSync, writeFileSync, mkdtempSync, copyFileSync, statSync } from "node:fs";
import { createHash } from "node:crypto";
import { join, extname } from "node:path";
import { tmpdir } from "node:os";
import { gzipSync } from "node:zlib";

const [site, cli, character, runsGiven] = process.argv.slice(2);
const runs = Number(runsGiven || 15);
const types = {".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".css": "text/css",
               ".png": "image/png", ".svg": "image/svg+xml", ".webmanifest": "application/manifest+json"};
const pages = {};  // extra pages served beside the site
// As an ordinary static host serves files, the page's and the floor's alike: each with a validator,
// a request that names the one the browser holds answered 304, so a visit again revalidates what it
// has cached rather than downloading (and compiling) it all again.
const started = new Date(Math.floor(Date.now() / 1000) * 1000);
const server = createServer((request, response) => {
  let name = decodeURIComponent(new URL(request.url, "http://x").pathname);
  if (name.endsWith("/")) name += "index.html";
  const extra = pages[name];
  let body, modified;
  try {
    body = extra ?? readFileSync(join(site, name));
    modified = extra === undefined ? new Date(Math.floor(statSync(join(site, name)).mtimeMs / 1000) * 1000) : started;
  } catch (e) { response.writeHead(404); response.end(); return; }
  const tag = `"${createHash("sha1").update(body).digest("hex").slice(0, 16)}"`;
  const headers = {"Content-Type": types[extname(name)] || "application/octet-stream", "Cache-Control": "no-cache",
                   "ETag": tag, "Last-Modified": modified.toUTCString()};
  const since = request.headers["if-modified-since"];
  const held = request.headers["if-none-match"] !== undefined ? request.headers["if-none-match"] === tag
                                                              : since !== undefined && new Date(since) >= modified;
  response.writeHead(held ? 304 : 200, headers);
  response.end(held ? undefined : body);
});
await new Promise(resolve => server.listen(0, "127.0.0.1", resolve));
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: execSync("command -v chromium").toString().trim(),
  args: ["--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run"],
});

// Notes the time of the first frame painted once the Standard page's panel shows its lists.
const firstFrameProbe = () => {
  const drawn = () => {
    const panel = document.querySelector("[role=tabpanel]:not([hidden])");
    return panel !== null && panel.querySelector("select") !== null;
  };
  const note = () => requestAnimationFrame(() => setTimeout(() => { window.firstFrame = performance.now(); }, 0));
  new MutationObserver((changes, observer) => {
    if (!drawn()) return;
    observer.disconnect();
    note();
  }).observe(document, {subtree: true, childList: true, attributes: true});
};

// One navigation in a context of its own (a first visit) or in the one given (a visit again, with
// the browser's caches warm, as a person coming back to the page has them).
async function firstFrame(path, kept = null) {
  const context = kept ?? await browser.newContext({viewport: {width: 900, height: 700}, serviceWorkers: "block"});
  if (kept === null) await context.addInitScript(firstFrameProbe);
  const page = await context.newPage();
  await page.goto(origin + path);
  await page.waitForFunction(() => window.firstFrame !== undefined);
  const time = await page.evaluate(() => window.firstFrame);
  await (kept === null ? context.close() : page.close());
  return time;
}

async function warmContext() {
  const context = await browser.newContext({viewport: {width: 900, height: 700}, serviceWorkers: "block"});
  await context.addInitScript(firstFrameProbe);
  return context;
}

// The floor: the page as the program drew it at its first frame, as plain HTML with no script.
async function makeFloor() {
  const context = await browser.newContext({viewport: {width: 900, height: 700}, serviceWorkers: "block"});
  const page = await context.newPage();
  await page.goto(origin + "/");
  await page.getByRole("tab", {name: "Standard"}).waitFor();
  const body = await page.evaluate(() => document.getElementById("desktop").outerHTML);
  await context.close();
  pages["/floor.html"] = `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Skaldrun</title>` +
                         `<link rel="stylesheet" href="style.css"></head><body>${body}</body></html>`;
}

const median = list => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

await makeFloor();
const program = [], floor = [];
for (let i = 0; i < runs; ++i) {
  program.push(await firstFrame("/"));
  floor.push(await firstFrame("/floor.html"));
}
const report = (what, program, floor) =>
  console.log(`first frame, Standard page, ${what}: program median ${median(program).toFixed(1)} ms ` +
              `(min ${Math.min(...program).toFixed(1)}, max ${Math.max(...program).toFixed(1)}), ` +
              `floor median ${median(floor).toFixed(1)} ms (min ${Math.min(...floor).toFixed(1)}, ` +
              `max ${Math.max(...floor).toFixed(1)}); ratio ${(median(program) / median(floor)).toFixed(2)} over ` +
              `${runs} runs each`);
report("first visit", program, floor);
const warmProgram = await warmContext(), warmFloor = await warmContext();
await firstFrame("/", warmProgram);
await firstFrame("/floor.html", warmFloor);
const again = [], floorAgain = [];
for (let i = 0; i < runs; ++i) {
  again.push(await firstFrame("/", warmProgram));
  floorAgain.push(await firstFrame("/floor.html", warmFloor));
}
report("visited again", again, floorAgain);

// Where a first visit's time goes, in runs of their own: when the module is compiled and
// instantiated, when the program's start-up has made the Standard page, and the first frame.
const phaseProbe = () => {
  const marks = window.phases = {};
  const note = name => { marks[name] = performance.now(); };
  const compile = WebAssembly.compileStreaming, instantiate = WebAssembly.instantiate;
  WebAssembly.compileStreaming = (...given) => compile.apply(WebAssembly, given).then(m => { note("compiled"); return m; });
  WebAssembly.instantiate = (...given) => instantiate.apply(WebAssembly, given).then(i => { note("instantiated"); return i; });
  document.addEventListener("DOMContentLoaded", () => note("scripts run"));
  new MutationObserver((changes, observer) => {
    const panel = document.querySelector("[role=tabpanel]:not([hidden])");
    if (panel === null || panel.querySelector("select") === null) return;
    observer.disconnect();
    note("page made");
    requestAnimationFrame(() => setTimeout(() => note("first frame"), 0));
  }).observe(document, {subtree: true, childList: true, attributes: true});
};
const phases = {};
for (let i = 0; i < runs; ++i) {
  const context = await browser.newContext({viewport: {width: 900, height: 700}, serviceWorkers: "block"});
  await context.addInitScript(phaseProbe);
  const page = await context.newPage();
  await page.goto(origin + "/");
  await page.waitForFunction(() => window.phases["first frame"] !== undefined);
  for (const [name, at] of Object.entries(await page.evaluate(() => window.phases))) (phases[name] ??= []).push(at);
  await context.close();
}
console.log("first visit, where the time goes (median ms from navigation): " +
            Object.entries(phases).sort((a, b) => median(a[1]) - median(b[1]))
                .map(([name, list]) => `${name} ${median(list).toFixed(1)}`).join(", "));

// What the About box's animation leaves to the JavaScript collector per tick, from the browser's
// sampling heap profiler over three seconds of it (an estimate: one sample each 32 bytes).
{
  const context = await browser.newContext({viewport: {width: 900, height: 700}, serviceWorkers: "block"});
  await context.addInitScript(() => {
    const every = window.setInterval;
    window.ticks = 0;
    window.setInterval = (run, ms) => every(() => { ++window.ticks; run(); }, ms);
  });
  const page = await context.newPage();
  await page.goto(origin + "/");
  await page.getByRole("tab", {name: "Standard"}).waitFor();
  await page.getByRole("menuitem", {name: "?", exact: true}).click();
  await page.getByRole("menuitem", {name: "About", exact: true}).click();
  await page.locator(".popup canvas").waitFor();
  await page.waitForTimeout(500);
  const cdp = await context.newCDPSession(page);
  await cdp.send("HeapProfiler.enable");
  const first = await page.evaluate(() => window.ticks);
  await cdp.send("HeapProfiler.startSampling",
                 {samplingInterval: 32, includeObjectsCollectedByMajorGC: true, includeObjectsCollectedByMinorGC: true});
  await page.waitForTimeout(3000);
  const {profile} = await cdp.send("HeapProfiler.stopSampling");
  const ticks = await page.evaluate(() => window.ticks) - first;
  const bytes = node => node.selfSize + node.children.reduce((sum, child) => sum + bytes(child), 0);
  console.log(`About box animation: ${(bytes(profile.head) / ticks).toFixed(0)} bytes of JavaScript objects per ` +
              `tick (sampled over ${ticks} ticks)`);
  await context.close();
}

// What a first visit downloads: the page and everything it asks for as it starts.
let total = 0;
const sizes = [];
for (const name of ["index.html", "boot.js", "page.js", "files.js", "start.js", "skaldrun.js", "skaldrun.wasm", "style.css"]) {
  const size = gzipSync(readFileSync(join(site, name)), {level: 9}).length;
  sizes.push(`${name} ${size}`);
  total += size;
}
console.log(`download, gzip -9: ${total} bytes (${(total / 1024).toFixed(1)} KiB): ${sizes.join(", ")}`);

// An edit and a save: the value typed into Str:, then File Save and Yes, until the bytes are in hand.
async function editAndSave() {
  const context = await browser.newContext({viewport: {width: 900, height: 700}, serviceWorkers: "block"});
  await context.addInitScript(() => { delete window.showOpenFilePicker; delete window.showSaveFilePicker; });
  const page = await context.newPage();
  await page.goto(origin + "/");
  await page.getByRole("tab", {name: "Standard"}).waitFor();
  const chooser = page.waitForEvent("filechooser");
  await page.getByRole("menuitem", {name: "File", exact: true}).click();
  await page.getByRole("menuitem", {name: "Open", exact: true}).click();
  await (await chooser).setFiles(character);
  await page.waitForFunction(() => document.title === "Skaldrun - [ranger.chr]");
  const time = await page.evaluate(() => new Promise(resolve => {
    const started = performance.now();
    const made = URL.createObjectURL;
    URL.createObjectURL = blob => { resolve(performance.now() - started); return made(blob); };
    const edit = [...document.querySelectorAll("input")].find(e => e.getAttribute("aria-label") === "Str:");
    edit.value = "18";
    edit.dispatchEvent(new Event("input"));
    const box = document.getElementById("message-box");
    new MutationObserver(() => {
      const yes = [...box.querySelectorAll("button")].find(b => b.textContent === "Yes");
      if (box.open && yes) yes.click();
    }).observe(box, {attributes: true, childList: true, subtree: true});
    const save = [...document.querySelectorAll("[role=menuitem]")].find(b => b.getAttribute("aria-label") === "Save");
    save.click();
  }));
  await context.close();
  return time;
}

const web = [], native = [];
const folder = mkdtempSync(join(tmpdir(), "skaldrun-bench-"));
for (let i = 0; i < runs; ++i) {
  web.push(await editAndSave());
  const copy = join(folder, "ranger.chr");
  copyFileSync(character, copy);
  const started = process.hrtime.bigint();
  execFileSync(cli, ["set", "--quiet", copy, "strength=18"], {cwd: folder});
  native.push(Number(process.hrtime.bigint() - started) / 1e6);
}
console.log(`edit and save: page median ${median(web).toFixed(1)} ms (the program's own work, in the page), ` +
            `skaldrun-cli set median ${median(native).toFixed(1)} ms (a whole run: start, load, edit, save); ` +
            `ratio ${(median(web) / median(native)).toFixed(2)} over ${runs} runs each`);

await browser.close();
server.close();
