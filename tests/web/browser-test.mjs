// The browser build played in a real Chromium (playwright-core), against the native program:
// tests/web/spa.txt is played headless by build/debug/glimmora and, with Chromium's mouse and
// keyboard, on the page served from build/web/page. Every shot of the script must match the
// native one within a small tolerance; the start screen must come up, the start button must open
// the spa page, the first mask brush must paint the face, the back key must show the quit
// message, a saved photo must come down as the same PNG the native program writes, the music and
// the brush's looping effect must play through Web Audio (the loop ending with the stroke, the
// music pausing while the page is hidden), and the console must stay free of errors and warnings.
// Then, on a phone's viewport with touch, at most 1.5 MB may come before the first frame, the
// frame must fill the screen and keep its shape turned sideways, no swipe, long press or double
// tap may move the page,
// and the history's back must open the quit message on the same page, whose Leave goes back.
// With the makeup's data held back, the start button must lead into the spa and the next arrow
// wait for the makeup under the loading picture with a bar of its bytes.
// After the mask is painted the WebGL context is lost and restored: the frame must come back
// with the mask. Last, the page must be an installable app (its manifest read without errors,
// its icons at their sizes) whose first visit downloads each file once and that starts and plays
// the spa with the server stopped after it, and a new build served must take over and drop the
// cache of the one before.
//   node tests/web/browser-test.mjs      (tests/web/run installs what it needs and calls it)
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import { servePage } from "../../tools/web/serve.mjs";
import { startButtonTaps } from "../../tools/web/places.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");
const { chromium } = createRequire(path.join(root, "build/web/node/"))("playwright-core");
const W = 768, H = 1024, SEED = 1;
// A pixel differs when a channel is off by more than this; at most this share of pixels may.
const PIXEL_TOLERANCE = 40, SHARE_TOLERANCE = 0.01;
const out = path.join(root, "build/web/test");
const script = path.join(root, "tests/web/spa.txt");

function fail(message) {
  throw new Error(message);
}

function parseScript(text) {
  return text.split("\n").map((l) => l.replace(/#.*/, "").trim()).filter(Boolean).map((l) => l.split(/\s+/));
}

// The native shots of the same script, from the sanitized program the test build made.
// A headless run keeps its photos in the shots folder, under photos/.
function nativeShots() {
  const folder = path.join(out, "native");
  fs.rmSync(folder, { recursive: true, force: true });
  const run = spawnSync(path.join(root, "build/debug/glimmora"),
    ["--headless", "--seed", String(SEED), "--script", script, "--shots", folder],
    { env: { ...process.env, LP_NUM_THREADS: "0" }, encoding: "utf8" });
  if (run.status !== 0) fail(`the native run failed (${run.status}):\n${run.stderr}`);
  return folder;
}

function chromiumPath() {
  try {
    return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
  } catch {
    fail("no chromium on PATH");
  }
}

// Compares two PNGs (base64) in a page of its own: the share of pixels that differ, the mean
// difference over the colour channels, and a picture of where they differ (red on a faded copy).
async function compare(page, a, b) {
  return page.evaluate(async ([a, b, tolerance]) => {
    const decode = async (png) => {
      const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }),
        { premultiplyAlpha: "none", colorSpaceConversion: "none" });
      const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
      c.drawImage(bitmap, 0, 0);
      return c.getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const [x, y] = [await decode(a), await decode(b)];
    if (x.width !== y.width || x.height !== y.height) return { size: `${x.width}x${x.height} vs ${y.width}x${y.height}` };
    let differing = 0, sum = 0;
    const diff = new ImageData(x.width, x.height);
    for (let i = 0; i < x.data.length; i += 4) {
      let worst = 0;
      for (let k = 0; k < 3; ++k) {
        const d = Math.abs(x.data[i + k] - y.data[i + k]);
        sum += d;
        worst = Math.max(worst, d);
        diff.data[i + k] = 192 + y.data[i + k] / 4;
      }
      diff.data[i + 3] = 255;
      if (worst > tolerance) {
        ++differing;
        diff.data.set([255, 0, 0], i);
      }
    }
    const c = new OffscreenCanvas(x.width, x.height);
    c.getContext("2d").putImageData(diff, 0, 0);
    const blob = await c.convertToBlob({ type: "image/png" });
    const picture = btoa(Array.from(new Uint8Array(await blob.arrayBuffer()), (v) => String.fromCharCode(v)).join(""));
    const n = x.data.length / 4;
    return { share: differing / n, mean: sum / (3 * n), picture };
  }, [a, b, PIXEL_TOLERANCE]);
}

// Console errors and warnings, failed loads and uncaught exceptions, into `errors`.
function watchConsole(page, errors) {
  // A file the game reads that is not (yet) there is a fault too: the first data file lacks it.
  page.on("console", (m) => {
    if (m.type() === "error" || m.type() === "warning" || /not found or unreadable|cannot read/.test(m.text())) errors.push(m.text());
  });
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("requestfailed", (r) => errors.push(`${r.url()}: ${r.failure()?.errorText}`));
  page.on("response", (r) => { if (r.status() >= 400) errors.push(`${r.url()}: ${r.status()}`); });
}

// The mean brightness of the canvas as it shows (0..255), from a screenshot.
async function brightness(judge, page) {
  const shot = (await page.screenshot({ clip: await page.locator("#canvas").boundingBox() })).toString("base64");
  return judge.evaluate(async (png) => {
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
    c.drawImage(bitmap, 0, 0);
    const d = c.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let sum = 0;
    for (let i = 0; i < d.length; i += 4) sum += d[i] + d[i + 1] + d[i + 2];
    return sum / (3 * d.length / 4);
  }, shot);
}

// The WebGL context lost (as a phone drops it under memory pressure) and given back: the page
// says so meanwhile, and the frame comes back as it was, the painted mask and all.
async function loseContext(page, judge, canvas, reference) {
  await page.evaluate(() => new Promise((done) => {
    window.loseContext = Module.canvas.getContext("webgl").getExtension("WEBGL_lose_context");
    Module.canvas.addEventListener("webglcontextlost", () => done(), { once: true });
    window.loseContext.loseContext();
  }));
  if (!(await page.locator("#lost").isVisible())) fail("the page says nothing of the lost context");
  await page.evaluate(() => new Promise((done, fail) => {
    Module.canvas.addEventListener("webglcontextrestored", () => requestAnimationFrame(() => requestAnimationFrame(done)), { once: true });
    window.loseContext.restoreContext();
    setTimeout(() => fail(new Error("the context did not come back (was its loss prevented?)")), 10000);
  }));
  if (await page.locator("#lost").isVisible()) fail("the lost context's line stays after the restore");
  const shot = await page.screenshot({ clip: { x: canvas.x, y: canvas.y, width: W, height: H } });
  fs.writeFileSync(path.join(out, "browser", "restored.png"), shot);
  const result = await compare(judge, shot.toString("base64"), reference);
  console.log(`context lost and restored: ${(100 * result.share).toFixed(2)} % of pixels differ from the painted shot`);
  if (result.size || result.share > SHARE_TOLERANCE) fail(`the frame after the restore is not the painted one (see ${out}/browser/restored.png)`);
}

// A phone's browser (390 x 844 points at 3 pixels a point, touch, real time): no gesture takes
// the player off the page; the history's back is the game's back key and Leave goes back.
async function onPhone(browser, port) {
  const base = `http://127.0.0.1:${port}/`;
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const judge = await context.newPage();
  const page = await context.newPage();
  const errors = [];
  watchConsole(page, errors);
  // A page before the game's, for the history to go back to.
  await page.goto("about:blank");
  await page.goto(`${base}?seed=${SEED}`);
  await page.waitForFunction(() => Module.webAudio && Module.webAudio.music, null, { timeout: 120000 });
  // Only what the logo and the start screen need comes before the first frame.
  const before = await page.evaluate(() => {
    const entries = [...performance.getEntriesByType("navigation"), ...performance.getEntriesByType("resource")];
    const early = entries.filter((e) => e.responseEnd <= Module.firstFrameAt);
    return { bytes: early.reduce((n, e) => n + e.encodedBodySize, 0), files: early.map((e) => e.name.replace(/.*\//, "")) };
  });
  console.log(`phone: ${(before.bytes / 1e6).toFixed(2)} MB before the first frame (${before.files.join(", ")})`);
  if (before.bytes > 1.5e6) fail(`${before.bytes} bytes came before the first frame`);
  const frames = () => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done(Module.frames))));
  // The frame fills the phone, laid out for its shape; turned sideways the same frame fits the
  // window between bands, and turned back it fills it again.
  const frameShape = async (width, height) => {
    await page.setViewportSize({ width, height });
    await page.waitForTimeout(300);
    const box = await page.locator("#canvas").boundingBox();
    const buffer = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    return { box, buffer, shape: box.width / box.height };
  };
  const tall = await frameShape(390, 844);
  if (Math.abs(tall.box.width - 390) > 1 || Math.abs(tall.box.height - 844) > 1)
    fail(`the frame takes ${tall.box.width} x ${tall.box.height} of the 390 x 844 screen`);
  if (Math.abs(tall.buffer[0] / tall.buffer[1] - tall.shape) > 0.01) fail(`the drawing buffer is ${tall.buffer.join(" x ")}`);
  const turned = await frameShape(844, 390);
  if (Math.abs(turned.shape - tall.shape) > 0.01 || Math.abs(turned.box.height - 390) > 1 ||
      Math.abs(turned.box.x + turned.box.width / 2 - 422) > 1)
    fail(`turned sideways the frame is ${JSON.stringify(turned.box)}`);
  const back = await frameShape(390, 844);
  if (Math.abs(back.box.width - 390) > 1 || Math.abs(back.box.height - 844) > 1) fail(`turned back the frame is ${JSON.stringify(back.box)}`);
  console.log(`phone: the frame fills the 390 x 844 screen (${tall.buffer.join(" x ")} pixels), keeps its shape turned sideways (${turned.box.width.toFixed(0)} x ${turned.box.height.toFixed(0)}) and fills it again turned back`);
  await page.evaluate(() => {
    window.movesLetThrough = 0;
    window.addEventListener("touchmove", (e) => { if (!e.defaultPrevented) ++window.movesLetThrough; });
  });

  // Swipes across the top of the page and along the side, a long press and a double tap.
  const cdp = await context.newCDPSession(page);
  const touch = (type, x, y) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x, y }] });
  for (const [x0, y0, x1, y1] of [[4, 12, 380, 12], [386, 300, 6, 300], [195, 6, 195, 700]]) {
    await touch("touchStart", x0, y0);
    for (let i = 1; i <= 12; ++i) await touch("touchMove", x0 + (x1 - x0) * i / 12, y0 + (y1 - y0) * i / 12);
    await touch("touchEnd");
  }
  // A touch the browser cancels ends as a release does, with nothing said on the console.
  await touch("touchStart", 195, 400);
  await touch("touchMove", 220, 420);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchCancel", touchPoints: [] });
  await touch("touchStart", 195, 20);
  await page.waitForTimeout(900);
  await touch("touchEnd");
  for (let i = 0; i < 2; ++i) { await touch("touchStart", 195, 830); await touch("touchEnd"); }
  await page.waitForTimeout(300);
  const after = await page.evaluate(() => ({ url: location.href, scale: visualViewport.scale, scrollX, scrollY,
    selected: String(getSelection()), letThrough: window.movesLetThrough }));
  if (after.url !== `${base}?seed=${SEED}` || after.scale !== 1 || after.scrollX || after.scrollY || after.selected || after.letThrough)
    fail(`a gesture moved the page: ${JSON.stringify(after)}`);
  const drawn = await frames();
  await page.waitForTimeout(300);
  if ((await frames()) <= drawn) fail("the game stopped after the gestures");
  console.log("phone: swipes, a long press and a double tap leave the game on its page");

  // The history's back (a phone's back gesture) asks whether to leave, on the same page.
  const lit = await brightness(judge, page);
  await page.goBack();
  await page.waitForTimeout(600);
  const veiled = await brightness(judge, page);
  if (page.url() !== `${base}?seed=${SEED}`) fail(`back left the game for ${page.url()}`);
  if (veiled > lit * 0.8) fail(`back showed no quit message (brightness ${lit.toFixed(0)} to ${veiled.toFixed(0)})`);
  console.log(`phone: back stays on the page and veils the frame for the quit message (${lit.toFixed(0)} to ${veiled.toFixed(0)})`);
  // Leave (the panel's right button) goes back to the page before the game.
  const box = await page.locator("#canvas").boundingBox();
  const s = Math.min(box.width / 768, box.height / 1024);
  await page.touchscreen.tap(box.x + box.width / 2 + 0.23 * 560 * s, box.y + box.height / 2 + 0.2 * 340 * s);
  await page.waitForURL("about:blank", { timeout: 10000 }).catch(() => fail(`Leave stayed at ${page.url()}`));
  console.log("phone: Leave goes back to the page before the game");
  if (errors.length) fail(`the console reported errors or warnings on the phone:\n${errors.join("\n")}`);
  await context.close();
}

// A phone (390 x 844 at 3 device pixels a CSS pixel, touch) turned to landscape and back, a
// window resized, and the screen's density changed: each time the canvas's drawing buffer follows
// its size on the page times the density (at most 4096 on its longest side), within a frame or two;
// the phone, at its own pixels, draws from the 2x set.
async function phoneTurnsAndResizes(browser, port) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
    isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  // A picture the game cannot read (a WebP of the 2x set among them) is a log line naming it.
  page.on("console", (m) => { if (/^picture "/.test(m.text())) errors.push(m.text()); });
  await page.goto(`http://127.0.0.1:${port}/?seed=${SEED}`);
  await page.waitForFunction(() => Module.frames >= 2 || document.getElementById("canvas").width > 300, null,
    { polling: "raf", timeout: 120000 });
  const cdp = await context.newCDPSession(page);
  const steps = [
    ["a phone in portrait", 390, 844, 3],
    ["turned to landscape", 844, 390, 3],
    ["turned back", 390, 844, 3],
    ["a window of 800 x 600", 800, 600, 1],
    ["maximised to 1920 x 1080", 1920, 1080, 1],
    ["moved to a screen of density 2", 1920, 1080, 2],
  ];
  for (const [what, width, height, density] of steps) {
    await cdp.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: density, mobile: density > 1 });
    const want = await page.evaluate(() => {
      const r = document.getElementById("canvas").getBoundingClientRect();
      const scale = Math.min(devicePixelRatio, 4096 / Math.max(r.width, r.height));
      return [Math.round(r.width * scale), Math.round(r.height * scale)];
    });
    const got = await page.waitForFunction(([w, h]) => {
      const c = document.getElementById("canvas");
      return c.width === w && c.height === h && [c.width, c.height];
    }, want, { polling: "raf", timeout: 10000 }).then((h) => h.jsonValue()).catch(async () =>
      fail(`${what}: the drawing buffer stays ${await page.evaluate(() => {
        const c = document.getElementById("canvas");
        return `${c.width}x${c.height}`;
      })}, not ${want[0]}x${want[1]}`));
    console.log(`${what}: the drawing buffer is ${got[0]}x${got[1]}`);
    if (what === "a phone in portrait") {
      const set = await page.waitForFunction(() => Module.largerSet === true && Module.drawingScale,
        null, { polling: "raf", timeout: 10000 }).then((h) => h.jsonValue()).catch(async () =>
        fail(`the phone draws at a scale of ${await page.evaluate(() => Module.drawingScale)} from the 1x set`));
      console.log(`${what}: pictures from the 2x set at a drawing scale of ${set.toFixed(2)}`);
    }
  }
  if (errors.length) fail(`the phone's page reported errors:\n${errors.join("\n")}`);
  await context.close();
}

// Each house's data comes in a file of its own, in turn: with the makeup's held back by the
// server, the start button leads into the spa as soon as the spa's file is in; the next arrow
// then shows the loading picture with a bar of the makeup file's bytes and share until it is in,
// and the makeup page opens once it is.
async function housesComeInTurn(browser, server, port) {
  const context = await browser.newContext({ viewport: { width: W, height: H } });
  const judge = await context.newPage();
  const page = await context.newPage();
  const errors = [];
  watchConsole(page, errors);
  const release = server.hold("/makeup.data", 400000);
  try {
    await page.goto(`http://127.0.0.1:${port}/?seed=${SEED}`);
    await page.waitForFunction(() => Module.partArrivedAt.spa !== undefined, null, { timeout: 60000 });
    await page.waitForTimeout(6000);
    const startMusic = await page.evaluate(() => Module.webAudio.music.name);
    await page.mouse.click(206, H - 530);
    await page.waitForFunction((m) => Module.webAudio.music.name !== m, startMusic, { timeout: 10000 })
      .catch(() => fail("the start button waited for more than the spa's data"));
    if (!(await page.evaluate(() => Module.restPending))) fail("the makeup's data came in spite of the hold");
    if (await page.locator("#waiting").isVisible()) fail("the bar shows over the spa, whose data is in");
    console.log("houses: the start button leads into the spa while the makeup's data is still coming");
    await page.waitForTimeout(1500);
    await page.mouse.click(706, H - 964);
    await page.locator("#waiting").waitFor({ state: "visible", timeout: 10000 })
      .catch(() => fail("the next arrow to the makeup still coming shows no bar"));
    await page.waitForTimeout(500);
    const amount = await page.locator("#waiting .amount").textContent();
    if (!/^0\.4 \/ \d+\.\d MB · \d+ %$/.test(amount)) fail(`the bar says "${amount}"`);
    const waitShot = (await page.screenshot()).toString("base64");
    fs.writeFileSync(path.join(out, "browser", "waiting-for-makeup.png"), Buffer.from(waitShot, "base64"));
    console.log(`houses: the next arrow waits under the loading picture for the makeup's data (${amount})`);
    release();
    await page.waitForFunction(() => Module.partArrivedAt.makeup !== undefined, null, { timeout: 60000 });
    await page.locator("#waiting").waitFor({ state: "hidden", timeout: 10000 })
      .catch(() => fail("the bar stays after the makeup's data came"));
    await page.waitForTimeout(1000);
    const makeup = (await page.screenshot()).toString("base64");
    fs.writeFileSync(path.join(out, "browser", "makeup-after-the-wait.png"), Buffer.from(makeup, "base64"));
    if ((await compare(judge, makeup, waitShot)).share < 0.5) fail("the loading picture stays after the makeup's data came");
    console.log("houses: the makeup page opens once its data is in");
  } finally {
    release();
  }
  if (errors.length) fail(`the console reported errors or warnings while the houses came:\n${errors.join("\n")}`);
  await context.close();
}

// Installable and offline: the manifest as Chromium reads it, its icons and the apple-touch-icon;
// with the server stopped after a first visit a reload starts the game and plays the spa; a new
// build served takes over and the cache of the one before goes.
async function offline(browser, server, port) {
  const base = `http://127.0.0.1:${port}/`;
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const errors = [];
  watchConsole(page, errors);
  const sentBefore = server.sent.length;
  await page.goto(base);
  const cdp = await context.newCDPSession(page);
  const manifest = await cdp.send("Page.getAppManifest");
  if (!manifest.url || manifest.errors.length) fail(`the manifest: ${manifest.url} ${JSON.stringify(manifest.errors)}`);
  const data = JSON.parse(manifest.data);
  if (data.display !== "fullscreen" || data.orientation !== "portrait" || !data.theme_color || !data.name)
    fail(`the manifest says ${manifest.data}`);
  const icons = [...data.icons.map((i) => [i.src, i.sizes]),
    [await page.getAttribute("link[rel=apple-touch-icon]", "href"), "180x180"]];
  for (const [src, sizes] of icons) {
    const size = await page.evaluate(async (src) => {
      const r = await fetch(src);
      const bitmap = await createImageBitmap(await r.blob());
      return `${bitmap.width}x${bitmap.height}`;
    }, src);
    if (size !== sizes) fail(`the icon ${src} is ${size}, not ${sizes}`);
  }
  console.log(`offline: the manifest reads without errors; ${icons.length} icons load at their sizes`);

  // The first visit fills the cache; the worker then answers for the page.
  const cached = () => page.evaluate(async () => {
    const names = await caches.keys();
    const files = names.length === 1 ? (await (await caches.open(names[0])).keys()).length : 0;
    return { names, files, controlled: !!navigator.serviceWorker.controller };
  });
  const until = async (what, test, ms = 60000) => {
    for (const end = Date.now() + ms; !test(await cached());) {
      if (Date.now() > end) fail(`${what}: ${JSON.stringify(await cached())}`);
      await page.waitForTimeout(200);
    }
  };
  await until("the first visit kept nothing", (c) => c.controlled && c.files > 0);
  const first = await cached();
  console.log(`offline: the first visit keeps ${first.files} files in ${first.names.join(", ")}`);
  // It downloads each file once: the worker keeps the copies the page fetched.
  const sent = server.sent.slice(sentBefore).map((s) => s.name);
  const twice = [...new Set(sent.filter((name, i) => sent.indexOf(name) !== i))];
  if (twice.length) fail(`the first visit downloaded ${twice.join(", ")} more than once`);
  console.log(`offline: the first visit downloads each of its ${sent.length} files once`);

  await new Promise((done) => { server.closeAllConnections(); server.close(done); });
  await page.reload();
  await page.waitForFunction(() => window.Module && Module.webAudio && Module.webAudio.music, null, { timeout: 120000 });
  const startMusic = await page.evaluate(() => Module.webAudio.music.name);
  const box = await page.locator("#canvas").boundingBox();
  // The start button comes in with the start screen's animation: tapped until the spa's music plays.
  for (let i = 0; i < 20 && (await page.evaluate(() => Module.webAudio.music.name)) === startMusic; ++i) {
    const [button] = startButtonTaps(box);
    await page.touchscreen.tap(button.x, button.y);
    await page.waitForTimeout(1000);
  }
  if ((await page.evaluate(() => Module.webAudio.music.name)) === startMusic) fail(`offline, the start button did not open the spa (${startMusic} plays on)`);
  console.log(`offline: with the server stopped a reload starts the game and the spa plays (${await page.evaluate(() => Module.webAudio.music.name)})`);

  // The next build: the worker's own file changes, it takes over and the old cache goes.
  const next = path.join(out, "next-build");
  fs.rmSync(next, { recursive: true, force: true });
  fs.cpSync(path.join(root, "build/web/page"), next, { recursive: true });
  const worker = path.join(next, "sw.js");
  fs.writeFileSync(worker, fs.readFileSync(worker, "utf8").replace(/const CACHE = "glimmora-[^"]*"/, 'const CACHE = "glimmora-next"'));
  const nextServer = await servePage(next, port);
  try {
    await page.reload();
    await until("the new build did not take over", (c) => c.names.join() === "glimmora-next" && c.files === first.files);
    console.log("offline: a new build takes over and the cache of the one before goes");
  } finally {
    await new Promise((done) => { nextServer.closeAllConnections(); nextServer.close(done); });
  }
  if (errors.length) fail(`the console reported errors or warnings offline:\n${errors.join("\n")}`);
  await context.close();
}

// The browser's language chooses the page's words and the game's: the quit message in English,
// Spanish and Japanese at the same moment of the game, each differing from the English only
// where the words are. The shots are left in build/web/test/browser for a look.
async function inLanguages(browser, port) {
  const shots = {};
  for (const [locale, language, again] of [["en-US", "en", "Play again"], ["es-ES", "es", "Jugar otra vez"], ["ja-JP", "ja", "もう一度遊ぶ"]]) {
    const context = await browser.newContext({ viewport: { width: W, height: H }, locale });
    const judge = await context.newPage();
    const page = await context.newPage();
    const errors = [];
    watchConsole(page, errors);
    await page.goto(`http://127.0.0.1:${port}/?seed=${SEED}&step=fixed`);
    const held = (frame) => page.waitForFunction((f) => Module.frames >= f, frame, { polling: "raf", timeout: 120000 });
    await held(1);
    // The pictures in the player's language come behind the first frame.
    await page.waitForFunction(() => Module.restArrivedAt !== undefined, null, { timeout: 60000 });
    await page.evaluate(() => { Module.holdAt = 420; });
    await held(420);
    await page.keyboard.press("Escape");
    await page.evaluate(() => { Module.holdAt = 450; });
    await held(450);
    const shot = await page.screenshot({ clip: await page.locator("#canvas").boundingBox() });
    fs.writeFileSync(path.join(out, "browser", `message-${language}.png`), shot);
    const page_ = await page.evaluate(() => [document.documentElement.lang, document.getElementById("again").textContent]);
    if (page_[0] !== language || page_[1] !== again) fail(`in ${locale} the page speaks ${page_.join(", ")}`);
    shots[language] = { shot: shot.toString("base64"), judge };
    if (language !== "en") {
      const d = await compare(judge, shots[language].shot, shots.en.shot);
      console.log(`${locale}: the quit message differs from the English in ${(100 * d.share).toFixed(2)} % of the frame`);
      if (d.share < 0.003 || d.share > 0.05) fail(`in ${locale} the quit message is not the English one in other words (${d.share})`);
    }
    if (errors.length) fail(`the console reported errors or warnings in ${locale}:\n${errors.join("\n")}`);
    shots[language].close = () => context.close();
  }
  for (const s of Object.values(shots)) await s.close();
}

async function main() {
  const native = nativeShots();
  const server = await servePage(path.join(root, "build/web/page"), 0);
  const browser = await chromium.launch({
    executablePath: chromiumPath(),
    // WebGL on the software renderer; nothing reaching out to the network on its own.
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
      "--disable-component-update", "--disable-default-apps", "--disable-sync", "--no-first-run",
      "--mute-audio"],
  });
  const cleanup = () => Promise.allSettled([browser.close(), new Promise((r) => server.close(r))]);
  process.once("SIGINT", () => cleanup().then(() => process.exit(130)));
  process.once("SIGTERM", () => cleanup().then(() => process.exit(143)));
  try {
    const context = await browser.newContext({ viewport: { width: W, height: H }, deviceScaleFactor: 1, acceptDownloads: true });
    // The pictures are compared in a page of their own, opened first: the game's page is the one
    // in front (a page behind it counts as hidden and gets no frames).
    const judge = await context.newPage();
    const page = await context.newPage();
    const errors = [];
    watchConsole(page, errors);
    const downloads = [];
    page.on("download", (d) => downloads.push(d));

    // The page on the virtual clock: frames are counted and held where the script says, so the
    // browser's frames are the same moments of the game as the native shots. Neither shows adverts.
    await page.goto(`http://127.0.0.1:${server.address().port}/?seed=${SEED}&step=fixed`);
    const held = (frame) => page.waitForFunction((f) => Module.frames >= f, frame, { polling: "raf", timeout: 120000 });
    let frame = 1;
    await held(frame);
    // The rest of the data comes in behind the first frame; the script's start button must not
    // wait for it, or the frames would be later than the native ones.
    await page.waitForFunction(() => Module.restArrivedAt !== undefined, null, { timeout: 60000 });
    const canvas = await page.locator("#canvas").boundingBox();
    if (canvas.width !== W || canvas.height !== H) fail(`the canvas is ${canvas.width}x${canvas.height}`);
    const at = (x, y) => [canvas.x + Number(x), canvas.y + H - Number(y)];

    fs.mkdirSync(path.join(out, "browser"), { recursive: true });
    let previous = null;
    // The effects that loop and sound now; a brush's loop plays while it is held and stops after.
    const loops = () => page.evaluate(() => Object.values(Module.webAudio.effects).filter((v) => v.loop && v.source).map((v) => v.name));
    let loopHeard = null;
    for (const [command, ...args] of parseScript(fs.readFileSync(script, "utf8"))) {
      if (command === "wait") {
        frame += Math.round(Number(args[0]) * 60);
        await page.evaluate((f) => { Module.holdAt = f; }, frame);
        await held(frame);
      } else if (command === "down") {
        await page.mouse.move(...at(args[0], args[1]));
        await page.mouse.down();
      } else if (command === "move") {
        await page.mouse.move(...at(args[0], args[1]));
      } else if (command === "up") {
        await page.mouse.move(...at(args[0], args[1]));
        if (!loopHeard && (loopHeard = (await loops())[0])) console.log(`a looping effect while the brush is held: ${loopHeard}`);
        await page.mouse.up();
      } else if (command === "key") {
        await page.keyboard.press("Escape");
      } else if (command === "shot") {
        const shot = await page.screenshot({ clip: { x: canvas.x, y: canvas.y, width: W, height: H } });
        fs.writeFileSync(path.join(out, "browser", args[0]), shot);
        const reference = fs.readFileSync(path.join(native, args[0])).toString("base64");
        // Each step of the script changes the screen, or matching it would prove nothing.
        if (previous && (await compare(judge, previous, reference)).share <= SHARE_TOLERANCE)
          fail(`the native ${args[0]} looks like the shot before it`);
        previous = reference;
        const result = await compare(judge, shot.toString("base64"), reference);
        if (result.size) fail(`${args[0]}: the browser's frame is ${result.size}`);
        fs.writeFileSync(path.join(out, "browser", "diff-" + args[0]), Buffer.from(result.picture, "base64"));
        console.log(`${args[0]}: ${(100 * result.share).toFixed(2)} % of pixels differ from the native shot, mean difference ${result.mean.toFixed(2)}`);
        if (result.share > SHARE_TOLERANCE)
          fail(`${args[0]} does not match the native shot (see ${out}/browser and ${out}/native)`);
        if (args[0] === "painted.png") await loseContext(page, judge, canvas, reference);
      } else {
        fail(`unknown script command ${command}`);
      }
    }
    if (!loopHeard) fail("no looping effect sounded while the mask brush painted");
    if ((await loops()).includes(loopHeard)) fail(`${loopHeard} still sounds after the brush was let go`);

    // The saved photo: one download, the same picture as the native program's file.
    if (downloads.length !== 1) fail(`${downloads.length} downloads instead of the one photo`);
    const photo = downloads[0];
    if (!/^glimmora-\d{8}-\d{6}\.png$/.test(photo.suggestedFilename())) fail(`the photo is called ${photo.suggestedFilename()}`);
    const photoPath = path.join(out, "browser", "photo-download.png");
    await photo.saveAs(photoPath);
    const nativePhotos = fs.readdirSync(path.join(native, "photos"));
    if (nativePhotos.length !== 1) fail(`the native program wrote ${nativePhotos.length} photos`);
    const photoMatch = await compare(judge, fs.readFileSync(photoPath).toString("base64"),
      fs.readFileSync(path.join(native, "photos", nativePhotos[0])).toString("base64"));
    if (photoMatch.size || photoMatch.share > SHARE_TOLERANCE) fail(`the downloaded photo differs from the native one: ${photoMatch.size || photoMatch.share}`);
    console.log(`photo: downloaded as ${photo.suggestedFilename()}, ${(100 * photoMatch.share).toFixed(2)} % of pixels differ from the native file`);

    // Let the game run on: the music is heard in real time.
    await page.evaluate(() => { Module.holdAt = Infinity; });
    await page.waitForTimeout(500);

    // The music plays through Web Audio: a decoded, looping buffer on a running context.
    const music = await page.evaluate(() => {
      const A = Module.webAudio, v = A && A.music;
      return v && { name: v.name, loop: v.loop, decoded: !!A.buffers[v.name], playing: !!v.source, state: A.ctx.state };
    });
    if (!music || !music.decoded || !music.playing || !music.loop || music.state !== "running")
      fail(`the music does not play: ${JSON.stringify(music)}`);
    console.log(`music: ${music.name} plays and loops`);

    // The page hidden (headless Chromium hides no tab, so the page is told as a browser tells it):
    // the game goes to the background and its music pauses; shown again, the music goes on.
    const showPage = (hidden) => page.evaluate((hidden) => {
      for (const [key, value] of [["hidden", hidden], ["visibilityState", hidden ? "hidden" : "visible"]])
        Object.defineProperty(document, key, { value, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    await showPage(true);
    await page.waitForFunction(() => Module.webAudio.music.paused && !Module.webAudio.music.source, null, { timeout: 10000 })
      .catch(() => fail("the music plays on while the page is hidden"));
    await showPage(false);
    await page.waitForFunction(() => !Module.webAudio.music.paused && !!Module.webAudio.music.source, null, { timeout: 10000 })
      .catch(() => fail("the music does not come back with the page"));
    console.log("music: paused while the page was hidden, back with it");
    // Hidden, the game kept her look too: in the page's local storage, in our own format.
    const kept = await page.evaluate(() => localStorage.getItem("glimmora-look"));
    let look = null;
    try { look = JSON.parse(kept); } catch (e) { look = null; }
    if (!look || look.format !== "glimmora-look" || look.version !== 1 || !Array.isArray(look.paintings))
      fail(`the hidden page kept no look: ${String(kept).slice(0, 80)}`);
    console.log(`look: kept in local storage when the page was hidden (${kept.length} characters, ${look.paintings.length} painted layers)`);
    if (errors.length) fail(`the console reported errors or warnings:\n${errors.join("\n")}`);
    await context.close();

    await onPhone(browser, server.address().port);
    await phoneTurnsAndResizes(browser, server.address().port);
    await inLanguages(browser, server.address().port);
    await housesComeInTurn(browser, server, server.address().port);
    await offline(browser, server, server.address().port);
    console.log("browser test passed");
  } finally {
    await cleanup();
  }
}

main().catch((e) => {
  console.error(`browser test failed: ${e.message}`);
  process.exitCode = 1;
});
