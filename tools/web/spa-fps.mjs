// Frames a second on the spa page in Debian's chromium (software WebGL), in real time, on a
// phone's window (390 x 844, 3 pixels a point, touch), where the drawing buffer is largest and
// the pixels cost the most. Give one or more built pages (folders like build/web/page) to put
// them side by side: they take turns, ROUNDS times (default 3), and each one's median is printed.
// The frame rate stops at the screen's 60; --cost also prints what a spa frame costs the GL
// beyond that: the WebGL calls of one frame, recorded and replayed 10 times between two waits for
// the GPU, in milliseconds a frame (the least of 15 replays; the page's compositing is not in it).
// Turning Chromium's frame cap off instead (--disable-frame-rate-limit) counts the frames the page
// queues, not those drawn: software GL falls seconds behind and the count says nothing of the cost.
//   node tools/web/spa-fps.mjs build/web/page [OTHER_PAGE ...] [--rounds N] [--cost]
import path from "node:path";
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import { servePage } from "./serve.mjs";
import { startButtonTaps } from "./places.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");
const { chromium } = createRequire(path.join(root, "build/web/node/"))("playwright-core");
const args = process.argv.slice(2);
const roundsAt = args.indexOf("--rounds");
const rounds = roundsAt >= 0 ? Number(args.splice(roundsAt, 2)[1]) : 3;
const costAt = args.indexOf("--cost");
const cost = costAt >= 0 && args.splice(costAt, 1).length > 0;
const pages = args.length ? args.map((p) => path.resolve(p)) : [path.join(root, "build/web/page")];

const browser = await chromium.launch({
  executablePath: execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim(),
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
    "--disable-component-update", "--disable-default-apps", "--disable-sync", "--no-first-run", "--mute-audio"],
});
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// Records every WebGL call the page makes while window.recording is a list, and replays a
// recorded frame `times` times between two waits for the GPU (a one-pixel read), in ms a frame.
const recorder = () => {
  const proto = WebGLRenderingContext.prototype;
  for (const name of Object.getOwnPropertyNames(proto)) {
    const call = Object.getOwnPropertyDescriptor(proto, name).value;
    if (typeof call !== "function" || name === "constructor" || name.startsWith("get") || name === "readPixels") continue;
    proto[name] = function (...a) {
      if (window.recording) window.recording.push([this, name, a.map((x) => (ArrayBuffer.isView(x) ? x.slice() : x))]);
      return call.apply(this, a);
    };
  }
  window.replayMs = (frame, times) => {
    const gl = frame[0][0], px = new Uint8Array(4);
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
    const t0 = performance.now();
    for (let i = 0; i < times; ++i) for (const [, name, a] of frame) gl[name](...a);
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
    return (performance.now() - t0) / times;
  };
};

// The calls of one whole frame: those between two animation frames that drew something.
const frameCostMs = (p) => p.evaluate(() => new Promise((done) => {
  let started = false;
  const tick = () => {
    if (started && window.recording.some((c) => c[1] === "drawElements" || c[1] === "drawArrays")) {
      const frame = window.recording;
      window.recording = null;
      let best = Infinity;
      for (let i = 0; i < 15; ++i) best = Math.min(best, window.replayMs(frame, 10));
      done(best);
      return;
    }
    started = true;
    window.recording = [];
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}));

const spaFramesASecond = async (url) => {
  const context = await browser.newContext(phone);
  try {
    const p = await context.newPage();
    if (cost) await p.addInitScript(recorder);
    await p.goto(url);
    await p.waitForFunction(() => window.Module && Module.firstFrameAt !== undefined, null, { timeout: 60000 });
    await p.waitForTimeout(7000);
    for (const { x, y } of startButtonTaps(await p.locator("#canvas").boundingBox())) await p.touchscreen.tap(x, y);
    await p.waitForTimeout(3000);
    const fps = await p.evaluate(() => new Promise((done) => {
      let n = 0;
      const t0 = performance.now();
      const tick = (t) => { ++n; if (t - t0 < 4000) requestAnimationFrame(tick); else done(1000 * n / (t - t0)); };
      requestAnimationFrame(tick);
    }));
    return { fps, ms: cost ? await frameCostMs(p) : 0 };
  } finally {
    await context.close();
  }
};

const servers = [];
try {
  const urls = [];
  for (const dir of pages) {
    const server = await servePage(dir, 0);
    servers.push(server);
    urls.push(`http://127.0.0.1:${server.address().port}/`);
  }
  const figures = pages.map(() => []);
  for (let r = 0; r < rounds; ++r)
    for (let i = 0; i < pages.length; ++i) figures[i].push(await spaFramesASecond(urls[i]));
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  pages.forEach((dir, i) => {
    const fps = figures[i].map((f) => f.fps), ms = figures[i].map((f) => f.ms);
    console.log(`${dir}: spa page on a phone at 3x, ${median(fps).toFixed(1)} frames a second ` +
      `(median of ${rounds}: ${fps.map((f) => f.toFixed(1)).join(", ")})` +
      (cost ? `, its frame ${median(ms).toFixed(2)} ms of GL (${ms.map((f) => f.toFixed(2)).join(", ")})` : ""));
  });
} finally {
  await browser.close();
  for (const s of servers) s.close();
}
