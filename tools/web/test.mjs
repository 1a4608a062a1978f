// The browser build's test (make web-test): plays the entrance -> selection -> living room ->
// celebration round in headless Chromium and checks that the state dump has the same messages and
// stored keys as the native runner's dump of the same script; reloads the page and checks that the
// living room shows its finished badge (the saved files came back from IndexedDB); takes screenshots of
// the entrance and the room from Chromium and from the native runner and compares them; and taps the
// entrance's skip button with a real touch and a mouse click.
//
//   node tools/web/test.mjs --web build-web/app --native build/app/little-helpers --out build-web/web-test
//
// Chromium is the one on PATH (chromium, chromium-browser, google-chrome) or LH_CHROMIUM.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { serve } from "./serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");
const opts = { web: "build-web/app", native: "build/app/little-helpers", out: "build-web/web-test" };
for (let i = 2; i + 1 < process.argv.length; i += 2) opts[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
const out = path.resolve(opts.out);
fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures++;
}

function findChromium() {
  if (process.env.LH_CHROMIUM) return process.env.LH_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    const r = spawnSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" });
    if (r.status === 0 && r.stdout.trim()) return r.stdout.trim();
  }
  throw new Error("no Chromium on PATH (set LH_CHROMIUM)");
}

// The round: the entrance and selection script, then the living room's, without their screenshot steps.
const round = [];
for (const part of ["entrance_skip.json", "keting_playthrough.json"]) {
  const steps = JSON.parse(fs.readFileSync(path.join(repo, "tests/playthrough/scripts", part), "utf8"));
  for (const step of steps) if (!("screenshot" in step)) round.push(step);
}
fs.writeFileSync(path.join(out, "round.json"), JSON.stringify(round, null, 1));

// The native runner, headless (every frame 1/60 s), in a data folder of its own.
function native(name, args) {
  const data = path.join(out, `native-${name}-data`);
  const dump = path.join(out, `native-${name}.json`);
  const r = spawnSync(path.resolve(opts.native), ["--headless", "--data-dir", data, "--dump-state", dump, ...args],
    { cwd: out, encoding: "utf8", env: { ...process.env, SDL_AUDIODRIVER: "dummy" } });
  if (r.status !== 0) console.log(`native ${name} exited with ${r.status}: ${r.stderr}`);
  return JSON.parse(fs.readFileSync(dump, "utf8"));
}

let pages = 0;
// One run of the page (its console in page-N.log); resolves with the dump (when asked) and the page's start-up figures.
async function page(context, query, { timeout = 600000, screenshot = null } = {}) {
  const p = await context.newPage();
  const problems = [], lines = [];
  p.on("pageerror", (e) => problems.push(String(e)));
  p.on("console", (m) => {
    if (!m.text().startsWith("lh-dump ")) lines.push(m.text());
    if (m.type() === "error") problems.push(m.text());
  });
  p.on("requestfailed", (r) => problems.push(`${r.url()}: ${r.failure().errorText}`));
  p.on("response", (r) => { if (r.status() >= 400) problems.push(`${r.url()}: HTTP ${r.status()}`); });
  await p.goto(`${base}/index.html?${query}`);
  await p.waitForFunction(() => window.lhResult !== undefined, null, { timeout, polling: 250 });
  const result = await p.evaluate(() => ({ ...window.lhResult, frames: Module.lhFrameTimes, started: window.lhStarted }));
  if (screenshot) await p.locator("#canvas").screenshot({ path: screenshot });
  await p.waitForFunction(() => window.lhSyncIdle(), null, { timeout: 30000 });
  await p.close();
  fs.writeFileSync(path.join(out, `page-${++pages}.log`), `${query}\n${lines.join("\n")}\n`);
  result.problems = problems;
  result.dump = result.dump ? JSON.parse(result.dump) : null;
  return result;
}

function messages(dump) {
  return dump.messages.map((m) => JSON.stringify([m.name, m.key, m.values, m.frame]));
}

function firstDifference(a, b) {
  for (let i = 0; i < Math.max(a.length, b.length); i++) if (a[i] !== b[i]) return `#${i}: ${a[i]} vs ${b[i]}`;
  return "";
}

// A PNG's 8-bit RGB(A) pixels (what Chromium and the runner write): { width, height, channels, pixels }.
function readPng(file) {
  const buf = fs.readFileSync(file);
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString("latin1", pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === "IHDR") {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error(`${file}: not 8-bit non-interlaced`);
      channels = { 2: 3, 6: 4 }[data[9]];
      if (!channels) throw new Error(`${file}: colour type ${data[9]}`);
    } else if (type === "IDAT") idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
      pixels[y * stride + x] = (src[x] + pred) & 255;
    }
  }
  return { width, height, channels, pixels };
}

// Mean absolute difference per colour channel (0-255) and the share of pixels off by more than 48.
function compareImages(fileA, fileB) {
  const a = readPng(fileA), b = readPng(fileB);
  if (a.width !== b.width || a.height !== b.height) return { mean: 255, off: 1, size: `${a.width}x${a.height} vs ${b.width}x${b.height}` };
  let sum = 0, off = 0;
  for (let i = 0; i < a.width * a.height; i++) {
    let worst = 0;
    for (let c = 0; c < 3; c++) {
      const d = Math.abs(a.pixels[i * a.channels + c] - b.pixels[i * b.channels + c]);
      sum += d;
      worst = Math.max(worst, d);
    }
    if (worst > 48) off++;
  }
  return { mean: sum / (a.width * a.height * 3), off: off / (a.width * a.height), size: `${a.width}x${a.height}` };
}

const server = await serve({ "/": path.resolve(opts.web), "/scripts/": out });
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: findChromium(),
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--autoplay-policy=no-user-gesture-required"],
});
const fixed = "fixed-dt=0.016666668"; // the native headless runner's frame, 1/60 s as a float
try {
  // 1. The round, in the browser and natively.
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const t0 = Date.now();
  const web = await page(context, `script=/scripts/round.json&dump&${fixed}`);
  console.log(`browser round: ${((Date.now() - t0) / 1000).toFixed(1)} s, ${web.dump ? web.dump.frame : "?"} frames`);
  const nat = native("round", ["--script", "round.json"]);
  fs.writeFileSync(path.join(out, "web-round.json"), JSON.stringify(web.dump, null, 1));
  check(web.code === 0 && web.dump && web.dump.errors.length === 0,
    `the round ends well in the browser (exit ${web.code}${web.dump ? ", errors " + JSON.stringify(web.dump.errors) : ""})`);
  check(web.problems.length === 0, `no page errors (${web.problems.slice(0, 3).join(" | ")})`);
  if (web.dump) {
    const wm = messages(web.dump), nm = messages(nat);
    check(wm.length > 0 && firstDifference(wm, nm) === "",
      `the same ${nm.length} messages as the native run ${firstDifference(wm, nm)}`);
    const wk = JSON.stringify(Object.keys(web.dump.prefs).sort()), nk = JSON.stringify(Object.keys(nat.prefs).sort());
    check(wk === nk, `the same stored keys (${wk}${wk === nk ? "" : " vs " + nk})`);
    check(web.dump.prefs.KeTingFinish === 1, "the living room is stored as finished");
    check(web.dump.scene === nat.scene, `the same last scene (${web.dump.scene})`);
  }

  // 2. A reload: the saved files come back from IndexedDB, and the room wears its finished badge.
  const again = await page(context, `scene=${encodeURIComponent("清洁客厅")}&frames=30&dump&${fixed}`);
  const badge = again.dump && again.dump.log.some((l) => l.includes("客厅已完成过"));
  check(again.code === 0 && badge && again.dump.prefs.KeTingFinish === 1,
    "after a reload the living room shows its finished badge");
  await context.close();

  // 3. Screenshots from Chromium and from the native runner, on fresh stores.
  for (const [name, args] of [["entrance", []], ["room", ["--scene", "清洁客厅"]]]) {
    const shots = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
    const query = (args.length ? `scene=${encodeURIComponent(args[1])}&` : "") + `frames=150&${fixed}`;
    const webShot = path.join(out, `web-${name}.png`), nativeShot = path.join(out, `native-${name}.png`);
    const r = await page(shots, query, { screenshot: webShot });
    native(name, [...args, "--frames", "150", "--screenshot", nativeShot]);
    const cmp = compareImages(webShot, nativeShot);
    console.log(`${name}: first frames at ${r.frames.map((t) => t.toFixed(0)).join(", ")} ms after the page opened` +
      ` (main started at ${r.started.toFixed(0)} ms); mean difference ${cmp.mean.toFixed(2)}, ` +
      `${(cmp.off * 100).toFixed(2)} % of pixels off, ${cmp.size}`);
    check(cmp.mean < 8 && cmp.off < 0.05, `the ${name} looks like the native one (${webShot})`);
    await shots.close();
  }

  // 4. Input from the browser itself: a real touch, and a mouse click, on the entrance's skip button end
  // the cartoon at once (played through, it sends ShowMoreGameItem after 8 s, frame 480 and later).
  for (const kind of ["touch", "mouse"]) {
    const ctx = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: kind === "touch" });
    const p = await ctx.newPage();
    await p.goto(`${base}/index.html?frames=300&dump`);
    await p.waitForFunction(() => Module.lhFrameTimes.length >= 4, null, { timeout: 60000 });
    await p.waitForTimeout(500);
    const skip = { x: 1166, y: 105 }; // the skip button's centre at 1280 x 720 (the entrance screenshot)
    if (kind === "touch") await p.touchscreen.tap(skip.x, skip.y);
    else await p.mouse.click(skip.x, skip.y);
    await p.waitForFunction(() => window.lhResult !== undefined, null, { timeout: 120000 });
    const dump = JSON.parse(await p.evaluate(() => window.lhResult.dump));
    const shown = dump.messages.filter((m) => m.name === "ShowMoreGameItem");
    check(shown.length === 1 && shown[0].frame < 300, `a ${kind} tap on the skip button ends the cartoon (${JSON.stringify(shown.map((m) => m.frame))})`);
    await ctx.close();
  }

  // 5. A script from another site is refused before the game starts.
  const foreign = await browser.newContext();
  const refused = await page(foreign, `script=${encodeURIComponent("http://localhost:" + server.address().port + "/scripts/round.json")}&dump`,
    { timeout: 30000 });
  check(refused.code === 2 && refused.started === undefined, `a script from another site is not played (${refused.error})`);
  await foreign.close();
} finally {
  await browser.close();
  server.close();
}
console.log(failures ? `web-test: ${failures} check(s) failed` : "web-test: passed");
process.exit(failures ? 1 : 0);
