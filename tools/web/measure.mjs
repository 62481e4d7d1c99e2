// Figures of the browser build in Debian's chromium (software WebGL), in real time:
//   node tools/web/measure.mjs [OUT]     (after tools/web/build and tests/web/run's installs)
// - the time from navigation to the first frame (the logo) and to the start screen (the moment
//   its music is asked for), on a 768 x 1024 window;
// - frames a second on the spa page, idle and while the first mask brush paints the face;
// - the download: each file of build/web/page, raw and gzip -9;
// - pictures a player would see, at a phone's window (390 x 844, 3 pixels a point, touch) and a
//   desktop's (1920 x 1080), written to OUT (default build/web/look).
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import { servePage } from "./serve.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");
const { chromium } = createRequire(path.join(root, "build/web/node/"))("playwright-core");
const pageDir = path.join(root, "build/web/page");
const out = path.resolve(process.argv[2] || path.join(root, "build/web/look"));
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
  await page.addInitScript(watch);
  await page.goto(url);
  await page.waitForFunction(() => window.startScreenAt !== undefined && Module.firstFrameAt !== undefined, null, { timeout: 60000 });
  const t = await page.evaluate(() => [Module.firstFrameAt, window.startScreenAt]);
  console.log(`navigation to the first frame: ${t[0].toFixed(0)} ms; to the start screen: ${t[1].toFixed(0)} ms`);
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
    const box = await p.locator("#canvas").boundingBox();
    const x = box.x + 206 / 768 * box.width, y = box.y + (1 - 530 / 1024) * box.height;
    if (options.hasTouch) await p.touchscreen.tap(x, y);
    else await p.mouse.click(x, y);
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
