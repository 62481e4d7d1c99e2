// Figures of the browser build in Debian's chromium (software WebGL), in real time:
//   node tools/web/measure.mjs [OUT] [--page DIR] [--slow-4g]
//      (after tools/web/build and tests/web/run's installs)
// - the bytes that came before the first frame and in all, and the times from navigation to the
//   first frame (the logo), to the start screen (the moment its music is asked for), to the
//   moment the start button leads straight on (the spa's data in; an older page's all) and to
//   all the data in, on a fresh 768 x 1024 window;
// - the first visit: the bytes the server sent until the service worker kept the game (the
//   page's and the worker's own downloads), and any file sent twice;
// - frames a second on the spa page, idle and while the first mask brush paints the face;
// - the download: each file of the page folder, raw and gzip -9;
// - pictures a player would see, at a phone's window (390 x 844, 3 pixels a point, touch) and a
//   desktop's (1920 x 1080), written to OUT (default build/web/look).
// --page serves another page folder (an older build, to compare); --slow-4g gives only the
// loading figures, on Chromium's slow 4G line (562.5 ms, 1.44 Mbit/s down, 675 kbit/s up).
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import { servePage } from "./serve.mjs";
import { startButtonTaps } from "./places.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");
const { chromium } = createRequire(path.join(root, "build/web/node/"))("playwright-core");
const args = process.argv.slice(2);
const option = (name) => { const i = args.indexOf(name); return i < 0 ? undefined : args.splice(i, 2)[1]; };
const slow = args.includes("--slow-4g") && args.splice(args.indexOf("--slow-4g"), 1).length > 0;
const pageDir = path.resolve(option("--page") || path.join(root, "build/web/page"));
const out = path.resolve(args[0] || path.join(root, "build/web/look"));
fs.mkdirSync(out, { recursive: true });

for (const f of fs.readdirSync(pageDir).sort()) {
  const bytes = fs.readFileSync(path.join(pageDir, f));
  const gz = zlib.gzipSync(bytes, { level: 9 }).length;
  console.log(`download ${f}: ${bytes.length} bytes, gzip ${gz}`);
}

const server = await servePage(pageDir, 0);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim(),
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
    "--disable-component-update", "--disable-default-apps", "--disable-sync", "--no-first-run", "--mute-audio"],
});
// Records (in ms since navigation) when the start screen asks for its music.
const watch = () => {
  const look = () => {
    if (window.Module && Module.webAudio && Module.webAudio.music && window.startScreenAt === undefined)
      window.startScreenAt = performance.now();
    if (window.startScreenAt === undefined) requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
};
const framesIn = (page, ms) => page.evaluate((ms) => new Promise((done) => {
  let n = 0;
  const t0 = performance.now();
  const tick = (t) => { ++n; if (t - t0 < ms) requestAnimationFrame(tick); else done(1000 * n / (t - t0)); };
  requestAnimationFrame(tick);
}), ms);

try {
  const page = await browser.newPage({ viewport: { width: 768, height: 1024 } });
  if (slow) {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions",
      { offline: false, latency: 562.5, downloadThroughput: 180000, uploadThroughput: 84375 });
  }
  await page.addInitScript(watch);
  await page.goto(url);
  const ms = slow ? 300000 : 60000;
  await page.waitForFunction(() => window.startScreenAt !== undefined && Module.firstFrameAt !== undefined, null, { timeout: ms });
  // All the data is in when the page no longer waits for a second part (an older page has one).
  await page.waitForFunction(() => !Module.restPending, null, { timeout: ms });
  const t = await page.evaluate(() => {
    const entries = [...performance.getEntriesByType("navigation"), ...performance.getEntriesByType("resource")];
    const bytes = (list) => list.reduce((n, e) => n + e.encodedBodySize, 0);
    const all = Module.restArrivedAt ?? Module.firstFrameAt;
    return { first: Module.firstFrameAt, start: window.startScreenAt, all, spa: (Module.partArrivedAt || {}).spa ?? all,
      early: bytes(entries.filter((e) => e.responseEnd <= Module.firstFrameAt)), total: bytes(entries) };
  });
  console.log(`${slow ? "slow 4G" : "this machine"}: ${(t.early / 1e6).toFixed(2)} MB before the first frame, ` +
    `${(t.total / 1e6).toFixed(2)} MB in all`);
  console.log(`navigation to the first frame: ${t.first.toFixed(0)} ms; to the start screen: ${t.start.toFixed(0)} ms; ` +
    `to the start button leading into the spa: ${t.spa.toFixed(0)} ms; to all the data in: ${t.all.toFixed(0)} ms`);
  // The worker is asked for once all the data is in; the visit is over when it has kept the game.
  await page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout: ms });
  const names = server.sent.map((e) => e.name);
  const twice = [...new Set(names.filter((n, i) => names.indexOf(n) !== i))];
  console.log(`first visit: ${(server.sent.reduce((n, e) => n + e.bytes, 0) / 1e6).toFixed(2)} MB sent in ` +
    `${names.length} answers; sent more than once: ${twice.join(", ") || "none"}`);
  if (slow) {
    await browser.close();
    server.close();
    process.exit(0);
  }
  await page.waitForTimeout(6000);
  await page.screenshot({ path: path.join(out, "768x1024-start.png") });
  await page.mouse.click(206, 1024 - 530);
  await page.waitForTimeout(3000);
  console.log(`spa page, idle: ${(await framesIn(page, 3000)).toFixed(1)} frames a second`);
  await page.mouse.move(96, 1024 - 132);
  await page.mouse.down();
  await page.waitForTimeout(300);
  const counting = framesIn(page, 4000);
  const started = Date.now();
  for (let i = 0; Date.now() - started < 4000; ++i) {
    const x = 300 + 320 * Math.abs(((i % 40) / 20) - 1), y = 720 - 40 * (Math.floor(i / 40) % 4);
    await page.mouse.move(x, 1024 - y);
    await page.waitForTimeout(16);
  }
  console.log(`spa page, painting: ${(await counting).toFixed(1)} frames a second`);
  await page.mouse.up();
  await page.screenshot({ path: path.join(out, "768x1024-painted.png") });
  await page.close();

  for (const [name, options] of [
    ["phone", { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true }],
    ["desktop", { viewport: { width: 1920, height: 1080 } }],
  ]) {
    const context = await browser.newContext(options);
    const p = await context.newPage();
    await p.goto(url);
    await p.waitForTimeout(800);
    await p.screenshot({ path: path.join(out, `${name}-loading.png`) });
    await p.waitForFunction(() => Module.firstFrameAt !== undefined, null, { timeout: 60000 });
    await p.waitForTimeout(7000);
    await p.screenshot({ path: path.join(out, `${name}-start.png`) });
    for (const { x, y } of startButtonTaps(await p.locator("#canvas").boundingBox())) {
      if (options.hasTouch) await p.touchscreen.tap(x, y);
      else await p.mouse.click(x, y);
    }
    await p.waitForTimeout(3000);
    await p.screenshot({ path: path.join(out, `${name}-spa.png`) });
    await p.keyboard.press("Escape");
    await p.waitForTimeout(500);
    await p.screenshot({ path: path.join(out, `${name}-message.png`) });
    await context.close();
  }
  console.log(`pictures in ${out}`);
} finally {
  await browser.close();
  server.close();
}
