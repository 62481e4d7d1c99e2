// Frames a second on the spa page in Debian's chromium (software WebGL), in real time, on a
// phone's window (390 x 844, 3 pixels a point, touch), where the drawing buffer is largest and
// the pixels cost the most. Give one or more built pages (folders like build/web/page) to put
// them side by side: they take turns, ROUNDS times (default 3), and each one's median is printed.
//   node tools/web/spa-fps.mjs build/web/page [OTHER_PAGE ...] [--rounds N]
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
const pages = args.length ? args.map((p) => path.resolve(p)) : [path.join(root, "build/web/page")];

const browser = await chromium.launch({
  executablePath: execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim(),
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
    "--disable-component-update", "--disable-default-apps", "--disable-sync", "--no-first-run", "--mute-audio"],
});
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const spaFramesASecond = async (url) => {
  const context = await browser.newContext(phone);
  try {
    const p = await context.newPage();
    await p.goto(url);
    await p.waitForFunction(() => window.Module && Module.firstFrameAt !== undefined, null, { timeout: 60000 });
    await p.waitForTimeout(7000);
    for (const { x, y } of startButtonTaps(await p.locator("#canvas").boundingBox())) await p.touchscreen.tap(x, y);
    await p.waitForTimeout(3000);
    return await p.evaluate(() => new Promise((done) => {
      let n = 0;
      const t0 = performance.now();
      const tick = (t) => { ++n; if (t - t0 < 4000) requestAnimationFrame(tick); else done(1000 * n / (t - t0)); };
      requestAnimationFrame(tick);
    }));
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
    console.log(`${dir}: spa page on a phone at 3x, ${median(figures[i]).toFixed(1)} frames a second ` +
      `(median of ${rounds}: ${figures[i].map((f) => f.toFixed(1)).join(", ")})`);
  });
} finally {
  await browser.close();
  for (const s of servers) s.close();
}
