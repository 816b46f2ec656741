// Budgets of the web build: the page's transfer size (wasm + js + data, gzipped), the time from
// navigation to the first drawn frame in headless Chromium, and the frame time (simulation and
// issuing the draws) during a match at 390x844 at device scale 3.
//   node web/bench.mjs SITE_DIR
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { chromium } from "playwright-core";

const site = process.argv[2];
if (!site) {
  console.error("usage: node bench.mjs SITE_DIR");
  process.exit(2);
}

let total = 0;
// The game's files carry their build's hash: trackpaint.<hash>.wasm and so on.
const gameFiles = fs.readdirSync(site).filter((f) => /^trackpaint\.[0-9a-f]{16}\.(wasm|js|data)$/.test(f)).sort();
for (const file of gameFiles) {
  const bytes = fs.readFileSync(path.join(site, file));
  const gzipped = zlib.gzipSync(bytes, { level: 9 }).length;
  total += gzipped;
  console.log(`${file}: ${(bytes.length / 1024).toFixed(0)} KB, gzipped ${(gzipped / 1024).toFixed(0)} KB`);
}
console.log(`transfer (wasm + js + data, gzipped): ${(total / 1024).toFixed(0)} KB (budget 1024 KB)`);

const server = spawn("python3", ["-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", site],
                     { stdio: ["ignore", "pipe", "pipe"] });
const port = await new Promise((resolve) => {
  let text = "";
  const onData = (d) => {
    text += d;
    const m = text.match(/port (\d+)/);
    if (m) resolve(Number(m[1]));
  };
  server.stdout.on("data", onData);
  server.stderr.on("data", onData);
});
const url = `http://127.0.0.1:${port}/`;
const browser = await chromium.launch({ executablePath: process.env.TP_CHROMIUM || "/usr/bin/chromium" });
try {
  const firsts = [];
  for (let run = 0; run < 5; ++run) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                               isMobile: true, hasTouch: true });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.tpFirstFrameMs !== undefined, null, { timeout: 30000 });
    firsts.push(await page.evaluate(() => window.tpFirstFrameMs));
    if (run < 4) {
      await context.close();
      continue;
    }
    // A match: the first level's tutorial spot, then the painting until the result.
    const s = await page.evaluate(() => window.trackpaint.state());
    const spot = s.level.tutorialSpots[0].screen;
    const p = await page.evaluate(([x, y]) => window.trackpaint.toPage(x, y), spot);
    const before = await page.evaluate(() => window.trackpaint.state().timing);
    const wall0 = await page.evaluate(() => performance.now());
    await page.touchscreen.tap(p.x, p.y);
    await page.waitForFunction(() => window.trackpaint.state().endFrame > 0, null, { timeout: 60000 });
    const after = await page.evaluate(() => window.trackpaint.state().timing);
    const wall = (await page.evaluate(() => performance.now())) - wall0;
    const draws = after.draws - before.draws;
    const frames = after.frames - before.frames;
    console.log(`match at 1170x2532: ${frames} game frames in ${(wall / 1000).toFixed(2)} s ` +
                `(${(frames / (wall / 1000)).toFixed(1)} frames/s), ${draws} draws, ${(wall / draws).toFixed(0)} ms apart; ` +
                `per draw: simulation ` +
                `${((after.simulationMs - before.simulationMs) / draws).toFixed(2)} ms, rendering ` +
                `${((after.renderingMs - before.renderingMs) / draws).toFixed(2)} ms`);
    await context.close();
  }
  firsts.sort((a, b) => a - b);
  console.log(`navigation to first drawn frame: median ${firsts[2].toFixed(0)} ms ` +
              `(runs: ${firsts.map((f) => f.toFixed(0)).join(", ")}; budget 1000 ms)`);
} finally {
  await browser.close();
  server.kill();
}
