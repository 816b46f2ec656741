// The browser test: the web build in Debian's Chromium (driven by playwright-core, never a
// downloaded browser), on two phone shapes. It plays the first level by tapping where the
// game's read-only hook (window.trackpaint) says the tracks are, replays those taps through the
// native `trackpaint sim` at the same screen size and requires the same match, reloads to find
// the next level, plays offline from the service worker's cache and with a localStorage that
// throws, asks Chromium whether the game is installable, and checks the HUD against an emulated
// notch; it sums what a first visit downloads against its budget, and deploys a new build
// over the one being played to see it served after a reload, and another that the page finds
// by its own check when it loads, taking over only after the match has started. Screenshots go
// to OUT.
//
//   node web/browser-test.mjs SITE_DIR TRACKPAINT_BIN OUT_DIR
// Chromium is /usr/bin/chromium, or found on PATH, or $TP_CHROMIUM.
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { chromium } from "playwright-core";

// Requests of the service worker reach the context's events too (Chromium only).
process.env.PW_EXPERIMENTAL_SERVICE_WORKER_NETWORK_EVENTS = "1";

const [site, trackpaint, out] = process.argv.slice(2);
if (!site || !trackpaint || !out) {
  console.error("usage: node browser-test.mjs SITE_DIR TRACKPAINT_BIN OUT_DIR");
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });
// The game's files before their names were stamped, beside the site (src/app/web/CMakeLists.txt).
const gameDir = path.join(path.dirname(path.resolve(site)), "game");
const webDir = path.dirname(new URL(import.meta.url).pathname);
// Everything a first visit may download, gzipped: the page, the game, the worker, the icons.
const kFirstVisitBudget = 700 * 1024;

function findChromium() {
  if (process.env.TP_CHROMIUM) return process.env.TP_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(":").concat(["/usr/bin"])) {
    for (const name of ["chromium", "chromium-browser"]) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error("no Chromium found: install Debian's chromium or set TP_CHROMIUM");
}

const failures = [];
function check(condition, what) {
  if (condition) {
    console.log("  ok: " + what);
  } else {
    console.log("  FAILED: " + what);
    failures.push(what);
  }
}

// `trackpaint serve` of the build on a free port of 127.0.0.1 (a secure context, so the service
// worker runs), its events into a SQLite file of its own.
async function serve(dir = site) {
  const db = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "trackpaint-browser-")), "events.sqlite");
  const server = spawn(trackpaint, ["serve", "--site", dir, "--port", "0", "--db", db],
                       { stdio: ["ignore", "pipe", "pipe"] });
  const port = await new Promise((resolve, reject) => {
    let text = "";
    const onData = (data) => {
      text += data.toString();
      const m = text.match(/serve: http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve(Number(m[1]));
    };
    server.stdout.on("data", onData);
    server.stderr.on("data", (data) => process.stderr.write(data));
    server.on("exit", (code) => reject(new Error("trackpaint serve exited with " + code + ": " + text)));
    setTimeout(() => reject(new Error("trackpaint serve did not start")), 10000);
  });
  return { server, db, url: `http://127.0.0.1:${port}/` };
}

// Polls a predicate in the page from here: Playwright's own waitForFunction evaluates text in the
// page, which its Content-Security-Policy (rightly) forbids.
async function waitUntil(page, predicate, arg, timeout) {
  const end = Date.now() + timeout;
  for (;;) {
    if (await page.evaluate(predicate, arg).catch(() => false)) return;
    if (Date.now() > end) throw new Error("timed out after " + timeout + " ms waiting for " + predicate);
    await new Promise((r) => setTimeout(r, 30));
  }
}

// The events the server stored for one install, as [name, params] pairs, sorted (the stored
// times have whole seconds only), with their envelopes.
function storedEvents(db, install) {
  const script = "import json, sqlite3, sys\n" +
    "rows = sqlite3.connect(sys.argv[1]).execute('SELECT name, params, event_id, build_id, level_hash " +
    "FROM events WHERE install_id = ? ORDER BY event_time, event_id', (sys.argv[2],)).fetchall()\n" +
    "print(json.dumps(rows))";
  const rows = JSON.parse(execFileSync("python3", ["-c", script, db, install], { encoding: "utf8" }));
  return rows.map(([name, params, id, build, levelHash]) => ({ name, params: JSON.parse(params), id, build, levelHash }));
}
const eventKeys = (events) => events.map((e) => JSON.stringify([e.name, e.params])).sort();

// Waits until the page's analytics queue is empty (every event answered by the collector).
async function waitForDelivery(page) {
  await waitUntil(page, () => window.tpAnalytics.pending() === 0, null, 20000);
}

const state = (page) => page.evaluate(() => window.trackpaint.state());

async function waitForGame(page) {
  await waitUntil(page, () => window.tpFirstFrameMs !== undefined && window.trackpaint.state().frame > 2,
                  null, 30000);
}

// Taps a game pixel (origin bottom-left) through the page's touch screen.
async function tapGame(page, x, y) {
  const p = await page.evaluate(([gx, gy]) => window.trackpaint.toPage(gx, gy), [x, y]);
  await page.touchscreen.tap(p.x, p.y);
}

// Where to press on this level: the tutorial spots on a tutorial level, else points spread
// along the tracks, never closer than the level's rules allow (the game says if it refused).
async function candidatePoints(page, s) {
  if (s.level.tutorial && s.level.tutorialSpots.length > 0)
    return s.level.tutorialSpots.filter((t) => !t.activated).map((t) => t.screen);
  const points = [];
  for (const track of s.level.tracks)
    for (const f of [0.5, 0.2, 0.8, 0.35, 0.65])
      points.push(await page.evaluate(([id, d]) => window.trackpaint.trackPoint(id, d), [track.id, track.length * f]));
  return points;
}

// Plays the level on screen to its result panel; returns the final hook state.
async function playLevel(page) {
  let s = await state(page);
  const queue = await candidatePoints(page, s);
  for (let i = 0; i < 40 && s.launchFrame === 0; ++i) {
    const p = queue.shift() || (await candidatePoints(page, s))[0];
    const before = s.presses.length;
    await tapGame(page, p[0], p[1]);
    await waitUntil(page, (n) => window.trackpaint.state().presses.length > n, before, 5000);
    await page.waitForTimeout(80);
    s = await state(page);
  }
  const atLaunch = s;
  await waitUntil(page, () => window.trackpaint.state().hud.resultPanel !== "none", null, 60000);
  // The percentages count up to their final values.
  let last = "";
  for (let i = 0; i < 100; ++i) {
    await page.waitForTimeout(200);
    s = await state(page);
    const now = JSON.stringify(s.hud.resultBars);
    if (now === last && s.hud.resultBars.every((b) => b.percent !== "")) break;
    last = now;
  }
  s.atLaunch = atLaunch;
  return s;
}

// The same taps, frame by frame, through the native simulator at the same screen size.
function replayNatively(s) {
  const args = ["sim", "--json", "--frame", "--screen", `${s.screen.width}x${s.screen.height}`, "--level-index",
                String(s.level.index)];
  for (const p of s.presses) args.push("--tap", p.tap);
  const doc = JSON.parse(execFileSync(trackpaint, args, { encoding: "utf8" }));
  return doc;
}

const phones = [
  { name: "390x844@3", viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 },
  { name: "412x915@2.625", viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625 },
];

// Deploys into `served` a build like this one but for a mark in its script, as a new release
// would come: new hashed names, a new worker. Returns the new script's name and the build id.
function deployNewBuild(served, mark) {
  const game = fs.mkdtempSync(path.join(os.tmpdir(), "trackpaint-game-"));
  fs.cpSync(gameDir, game, { recursive: true });
  fs.appendFileSync(path.join(game, "trackpaint.js"), `\n// ${mark}\n`);
  const setting = JSON.parse(fs.readFileSync(path.join(served, "site.json"), "utf8"));
  execFileSync("python3", [path.join(webDir, "stamp-build.py"), game, webDir, served, setting.collect || ""]);
  execFileSync("python3", [path.join(webDir, "compress-site.py"), served]);
  fs.rmSync(game, { recursive: true, force: true });
  const page = fs.readFileSync(path.join(served, "index.html"), "utf8");
  const worker = fs.readFileSync(path.join(served, "sw.js"), "utf8");
  return { script: page.match(/<script src="(trackpaint[^"]+)"/)[1], build: worker.match(/const BUILD = "([0-9a-f]+)"/)[1] };
}

const scriptOf = (page) => page.evaluate(() => document.querySelector("script[src^='trackpaint']").getAttribute("src"));
const controlled = (page) => page.evaluate(async () => {
  await navigator.serviceWorker.ready;
  while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
});

// Chromium runs a page's update check a minute after the last one at the earliest.
async function cachedBuild(page, build) {
  for (const start = Date.now(); Date.now() - start < 120000; await page.waitForTimeout(250)) {
    const names = await page.evaluate(() => caches.keys());
    if (names.length === 1 && names[0] === "trackpaint-" + build) return true;
  }
  return false;
}

// A new build deployed while the old one is played: the page looks for it when it comes back to
// the foreground, caches it, is not restarted mid-match, and is served the new build after a
// reload. Then a third build deployed while nobody plays: the page's own check at its next load
// finds it; the new worker's files are held back until that page's match has started, so the
// takeover comes mid-match, which must not restart the page; the reload after serves the third
// build. Served from a copy of the site of its own, beside the other checks (it waits for
// Chromium's update check); returns its lines of output.
async function checkNewBuild(browser) {
  const lines = [];
  const checkHere = (condition, what) => {
    lines.push((condition ? "  ok: " : "  FAILED: ") + what);
    if (!condition) failures.push(what);
  };
  const served = fs.mkdtempSync(path.join(os.tmpdir(), "trackpaint-site-"));
  fs.cpSync(site, served, { recursive: true });
  const { server, url } = await serve(served);
  const context = await browser.newContext({ viewport: phones[0].viewport, deviceScaleFactor: 1, isMobile: true,
                                             hasTouch: true });
  // Counts the page's own update checks (before any script of the page runs).
  await context.addInitScript(() => {
    window.tpUpdateChecks = 0;
    const update = ServiceWorkerRegistration.prototype.update;
    ServiceWorkerRegistration.prototype.update = function () {
      window.tpUpdateChecks += 1;
      return update.call(this);
    };
  });
  try {
    const page = await context.newPage();
    await page.goto(url);
    await waitForGame(page);
    await controlled(page);
    const first = await scriptOf(page);
    await page.evaluate(() => { window.tpSamePage = true; });
    const next = deployNewBuild(served, "a new build");
    checkHere(next.script !== first, `the new build's script has a name of its own (${next.script})`);
    await page.evaluate(() => document.dispatchEvent(new Event("visibilitychange")));
    checkHere(await cachedBuild(page, next.build), "the page that had started finds and caches the new build");
    checkHere(await page.evaluate(() => window.tpSamePage === true),
              "the page that had started is not restarted when the new build takes over");
    await page.reload();
    await waitForGame(page);
    checkHere(await scriptOf(page) === next.script, `after a reload the new build is served (${await scriptOf(page)})`);

    const third = deployNewBuild(served, "a third build");
    const thirdFiles = JSON.parse(fs.readFileSync(path.join(served, "page.js"), "utf8")
      .match(/const gameFiles = (\{[^}]*\});/)[1]);
    let held = false, release;
    const started = new Promise((resolve) => { release = resolve; });
    await context.route((u) => u.pathname.endsWith("/" + thirdFiles["trackpaint.wasm"]), async (route) => {
      held = true;
      await started;
      await route.continue();
    });
    await page.reload();
    await waitForGame(page);
    await page.evaluate(() => { window.tpSamePage = true; });
    release();
    checkHere(await page.evaluate(() => window.tpUpdateChecks) >= 1, "the page looks for a new build when it loads");
    checkHere(await cachedBuild(page, third.build), "the build deployed before that load is found and cached");
    checkHere(held, "the new worker's files were held back until the page had started");
    checkHere(await page.evaluate(() => window.tpSamePage === true) && await scriptOf(page) === next.script,
              "the page that had started keeps its build when the one found on load takes over");
    await page.reload();
    await waitForGame(page);
    checkHere(await scriptOf(page) === third.script, `after the next reload the third build is served (${await scriptOf(page)})`);
  } finally {
    await context.close();
    server.kill();
    fs.rmSync(served, { recursive: true, force: true });
  }
  return lines;
}

const executablePath = findChromium();
const { server, db, url } = await serve();
const browser = await chromium.launch({ executablePath });
try {
  // A first visit in a fresh browser: every response from the network (the service worker's
  // own fetches included, the answers it gives from its cache not), each body gzipped at -9. A
  // second response for an address counts when a body came again (a revalidation brings none).
  console.log("first visit:");
  {
    const context = await browser.newContext({ viewport: phones[0].viewport, deviceScaleFactor: phones[0].deviceScaleFactor,
                                               isMobile: true, hasTouch: true });
    const responses = [];
    // Downloads only: the events the page posts are uploads.
    context.on("response", (r) => { if (!r.fromServiceWorker() && r.request().method() === "GET") responses.push(r); });
    const page = await context.newPage();
    await page.goto(url);
    await waitForGame(page);
    await controlled(page);
    await page.waitForTimeout(1000);  // the icons the browser fetches when it likes
    let total = 0;
    const lines = [];
    const seen = new Set();
    const bodies = new Map();  // address -> bodies that came over the network
    for (const r of responses) {
      const address = new URL(r.url()).pathname;
      const sizes = await Promise.race([r.request().sizes(), new Promise((ok) => setTimeout(() => ok(null), 5000))]);
      const transferred = sizes !== null && sizes.responseBodySize > 0;
      const counted = transferred || !seen.has(address);
      seen.add(address);
      const body = counted ? await r.body().catch(() => Buffer.alloc(0)) : Buffer.alloc(0);
      const gzipped = body.length > 0 ? zlib.gzipSync(body, { level: 9 }).length : 0;
      if (counted) bodies.set(address, (bodies.get(address) || 0) + 1);
      total += gzipped;
      lines.push(`${address} ${r.status()}${r.request().serviceWorker() ? " (worker)" : ""} ` +
                 `${(gzipped / 1024).toFixed(1)} KB`);
    }
    console.log("  " + lines.join("\n  "));
    check(total <= kFirstVisitBudget, `a first visit downloads ${(total / 1024).toFixed(0)} KB gzipped ` +
          `(budget ${kFirstVisitBudget / 1024} KB) in ${responses.length} responses`);
    const game = [...bodies].filter(([a]) => /trackpaint\.[0-9a-f]{16}\./.test(a));
    check(game.length === 3 && game.every(([, n]) => n === 1),
          `each of the game's three files comes from the network once (${JSON.stringify(game)})`);
    await context.close();
  }

  const newBuild = checkNewBuild(browser);
  for (const phone of phones) {
    console.log(`${phone.name}:`);
    const context = await browser.newContext({ viewport: phone.viewport, deviceScaleFactor: phone.deviceScaleFactor,
                                               isMobile: true, hasTouch: true });
    const page = await context.newPage();
    page.on("pageerror", (e) => failures.push(phone.name + ": page error: " + e.message));
    // What the Content-Security-Policy blocked, if anything.
    await page.addInitScript(() => {
      window.tpBlocked = [];
      document.addEventListener("securitypolicyviolation", (e) => window.tpBlocked.push(e.violatedDirective + " " + e.blockedURI));
    });
    const encodings = {};
    page.on("response", (r) => { encodings[new URL(r.url()).pathname] = r.headers()["content-encoding"] || ""; });
    await page.goto(url);
    await waitForGame(page);
    let s = await state(page);
    const blocked = await page.evaluate(() => window.tpBlocked);
    check(blocked.length === 0, "the page runs under its Content-Security-Policy" + (blocked.length ? ": " + blocked.join(", ") : ""));
    const code = Object.entries(encodings).filter(([p]) => /\/trackpaint[^/]*\.(js|wasm)$/.test(p));
    check(code.length === 2 && code.every(([, e]) => e === "br"),
          "the game's code comes brotli-compressed: " + JSON.stringify(Object.fromEntries(code)));
    const backing = { width: Math.round(phone.viewport.width * phone.deviceScaleFactor),
                      height: Math.round(phone.viewport.height * phone.deviceScaleFactor) };
    check(s.screen.width === backing.width && s.screen.height === backing.height,
          `the game's screen is the backing size ${backing.width}x${backing.height} (got ${s.screen.width}x${s.screen.height})`);
    check(s.hud.levelLabel === "Level 1", `the first level is labelled "Level 1" (got "${s.hud.levelLabel}")`);

    check(s.coach && s.coach.active, "a first visit starts with the coach on");
    const first = await playLevel(page);
    // The coach, played on the first level: the ways from the point drawn, the launch captioned.
    const coached = first.atLaunch.coach;
    check(coached.marks >= 2, `after the press the coach draws the ways the balls go (${coached.marks} marks)`);
    check(coached.caption === "Two balls leave your point, one each way, painting as they go",
          `the launch is captioned (got "${coached.caption}")`);
    const hud = first.hud;
    check(hud.resultPanel === (first.win ? "win" : "lose"), `the ${hud.resultPanel} panel shows after a ${first.win ? "win" : "loss"}`);
    // Each colour's share to a tenth, as the HUD writes it ("60.6%", "40%").
    const shown = (share) => (Math.round(share * 10) / 10).toFixed(1).replace(/\.0$/, "") + "%";
    const expected = first.result.map((r) => r.color + " " + shown(r.percentCompleteValue)).sort().join(", ");
    const texts = hud.resultBars.map((b) => b.color + " " + b.percent).sort().join(", ");
    check(texts === expected, `the result panel shows each colour's share: ${texts} (result: ${expected})`);
    await page.screenshot({ path: path.join(out, `result-${phone.name}.png`) });

    const native = replayNatively(first);
    check(JSON.stringify(native.units) === JSON.stringify(first.units),
          `the simulator replays the same units ${JSON.stringify(first.units)} (sim: ${JSON.stringify(native.units)})`);
    check(JSON.stringify(native.result) === JSON.stringify(first.result) && native.win === first.win &&
          native.endFrame === first.endFrame,
          "the simulator gives the same shares, result and end frame");

    // The collector has stored exactly the events the simulator reports for the same taps, once
    // each, in their envelopes.
    await waitForDelivery(page);
    const install = await page.evaluate(() => localStorage.getItem("installId"));
    const setting = JSON.parse(fs.readFileSync(path.join(site, "site.json"), "utf8"));
    let stored = storedEvents(db, install);
    const simEvents = native.analytics.map((e) => ({ name: e.name, params: e.params }));
    check(JSON.stringify(eventKeys(stored)) === JSON.stringify(eventKeys(simEvents)),
          `the database holds the simulator's events for the same taps: ${JSON.stringify(eventKeys(stored))} (sim: ${JSON.stringify(eventKeys(simEvents))})`);
    const records = JSON.parse(fs.readFileSync(new URL("../content/records.json", import.meta.url), "utf8")).levels;
    const recorded = new Set(Object.values(records).map((r) => r.hash));
    check(stored.every((e) => recorded.has(e.levelHash)),
          `the level hash is one the solver's records name (${[...new Set(stored.map((e) => e.levelHash))]})`);
    check(stored.every((e) => e.build === setting.build && /^[0-9a-f]{16}$/.test(e.levelHash) && e.levelHash !== "0000000000000000"),
          "each stored event carries the build id and the played level's hash");

    if (first.win) {
      await page.reload();
      await waitForGame(page);
      s = await state(page);
      check(s.hud.levelLabel === "Level 2", `after a win and a reload the label says "Level 2" (got "${s.hud.levelLabel}")`);
      await page.screenshot({ path: path.join(out, `level2-${phone.name}.png`) });

      if (phone === phones[0]) {
        // The level map: the first level again, by a tap on the map; its stars stay over a reload.
        await tapGame(page, s.map.button[0], s.map.button[1]);
        await page.waitForFunction(() => window.trackpaint.state().map.open, null, { timeout: 5000 });
        s = await state(page);
        const won = (s.map.cells[0].stars.match(/★/g) || []).length;
        check(won >= 1, `the map shows the first level's stars (got "${s.map.cells[0].stars}")`);
        await page.screenshot({ path: path.join(out, `map-${phone.name}.png`) });
        await tapGame(page, s.map.cells[0].screen[0], s.map.cells[0].screen[1]);
        await page.waitForFunction(() => window.trackpaint.state().map.path === "map", null, { timeout: 5000 });
        const replay = await playLevel(page);
        check(replay.map.counter === 1, `a replay keeps the counter at 1 (got ${replay.map.counter})`);
        await page.reload();
        await waitForGame(page);
        s = await state(page);
        check(s.hud.levelLabel === "Level 2", `after the replay and a reload the current level is still "Level 2" (got "${s.hud.levelLabel}")`);
        await tapGame(page, s.map.button[0], s.map.button[1]);
        await page.waitForFunction(() => window.trackpaint.state().map.open, null, { timeout: 5000 });
        s = await state(page);
        const kept = (s.map.cells[0].stars.match(/★/g) || []).length;
        check(kept >= won, `after a reload the first level keeps its ${won} star(s) or more (got "${s.map.cells[0].stars}")`);
        await page.reload();
        await waitForGame(page);
      }
    }

    // Offline: once the service worker holds the build, the game starts and plays without network.
    await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
      return registration.active.state;
    });
    await context.setOffline(true);
    await page.reload();
    await waitForGame(page);
    const offline = await playLevel(page);
    check(offline.hud.resultPanel !== "none", "offline, the page reloads from the cache and a level plays to its result");
    const queued = await page.evaluate(() => window.tpAnalytics.pending());
    check(queued >= 2, `offline, the level's events wait in the page (${queued} queued)`);
    await context.setOffline(false);
    await waitForDelivery(page);
    // Everything the game reported on every load of this page, stored once each.
    stored = storedEvents(db, install);
    const reported = await page.evaluate(() => window.tpAnalytics.sentIds());
    const storedIds = stored.map((e) => e.id).sort();
    check(new Set(storedIds).size === storedIds.length, "no event is stored twice");
    check(reported.every((id) => storedIds.includes(id)),
          `back online, the events of the offline stretch are stored (${stored.length} in all)`);
    const offlineNative = replayNatively(offline);
    const offlineKeys = eventKeys(offlineNative.analytics.map((e) => ({ name: e.name, params: e.params })));
    check(offlineKeys.every((k) => eventKeys(stored).includes(k)), "they are the events the simulator gives for the offline level's taps");
    await context.close();
  }

  // A phone held sideways in a tab: the level in the full height, the HUD in a column beside it,
  // and everything shown big enough to hit and read, while placing and on the result panel.
  console.log("844x390@3 (landscape):");
  {
    const ratio = 3;
    const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: ratio,
                                               isMobile: true, hasTouch: true });
    const page = await context.newPage();
    page.on("pageerror", (e) => failures.push("landscape: page error: " + e.message));
    await page.goto(url);
    await waitForGame(page);
    const s = await state(page);
    check(s.screen.width === 2532 && s.screen.height === 1170, `the game's screen is 2532x1170 (got ${s.screen.width}x${s.screen.height})`);
    const [hx, hy, hw, hh] = s.hudRegion;
    check(hx > 0 && hx + hw === s.screen.width && hy === 0 && hh === s.screen.height,
          `the HUD is a full-height column at the right (${s.hudRegion.join(", ")})`);
    const points = await candidatePoints(page, s);
    check(points.length > 0 && points.every(([x, y]) => x > 0 && x < hx && y > 0 && y < s.screen.height),
          `the level lies beside the HUD (${JSON.stringify(points.map(([x, y]) => [Math.round(x), Math.round(y)]))})`);
    const sizesHold = (when, sizes) => {
      const small = sizes.filter((w) => w.kind === "control"
        ? Math.min(w.size[0], w.size[1]) / ratio < 44 - 0.01 : w.size[1] / ratio < 14 - 0.01);
      check(sizes.length > 0 && small.length === 0,
            `${when}, every control is at least 44x44 CSS px and every text at least 14 CSS px` +
            (small.length ? ": " + small.map((w) => `${w.widget} ${w.size.map((v) => (v / ratio).toFixed(1)).join("x")}`).join(", ") : ""));
    };
    sizesHold("while placing", s.hudSizes);
    const played = await playLevel(page);
    check(played.hud.resultPanel !== "none", "a level plays to its result in landscape");
    sizesHold("on the result panel", played.hudSizes);
    await page.screenshot({ path: path.join(out, "result-844x390@3.png") });
    await context.close();
    const manifest = JSON.parse(fs.readFileSync(path.join(site, "manifest.webmanifest"), "utf8"));
    check(manifest.orientation === "portrait", `the installed app keeps portrait (${manifest.orientation})`);
  }

  // The collector busy (503, then 429) and then refusing (400): the page keeps a busy answer's
  // event and sends it again after a wait, and drops a refused one.
  console.log("collector busy, then refusing:");
  {
    const context = await browser.newContext({ viewport: phones[0].viewport, deviceScaleFactor: 1, isMobile: true,
                                               hasTouch: true });
    const page = await context.newPage();
    const answers = [503, 429];
    const posted = [];
    await page.route("**/collect", async (route) => {
      posted.push(Date.now());
      const status = answers.shift();
      if (status) await route.fulfill({ status, headers: { "Retry-After": "1" }, body: "{}" });
      else await route.continue();
    });
    await page.goto(url);
    await waitForGame(page);
    await waitForDelivery(page);
    const install = await page.evaluate(() => localStorage.getItem("installId"));
    const stored = storedEvents(db, install);
    check(posted.length === 3 && stored.length === 1 && stored[0].name === "level_start",
          `after a 503 and a 429 the level start is sent a third time and stored once (${posted.length} posts, ${stored.length} stored)`);
    check(posted.length === 3 && posted[2] - posted[1] >= 900, "each busy answer is followed by a wait");
    answers.push(400);
    await page.reload();
    await waitForGame(page);
    await waitForDelivery(page);
    check(storedEvents(db, install).length === 1, "an event answered 400 is dropped, not sent again");
    await context.close();
  }

  // A browser whose localStorage throws (private modes, a full quota): one warning, and the game
  // plays on in memory.
  console.log("a new build:");
  for (const line of await newBuild) console.log(line);

  console.log("storage that throws:");
  {
    const context = await browser.newContext({ viewport: phones[0].viewport, deviceScaleFactor: 1, isMobile: true,
                                               hasTouch: true });
    await context.addInitScript(() => {
      for (const name of ["getItem", "setItem"])
        Storage.prototype[name] = () => { throw new DOMException("storage is off", "SecurityError"); };
    });
    const page = await context.newPage();
    const warnings = [];
    page.on("console", (m) => { if (m.text().includes("localStorage")) warnings.push(m.text()); });
    await page.goto(url);
    await waitForGame(page);
    const played = await playLevel(page);
    check(played.hud.resultPanel !== "none", "the level plays to its result without storage");
    check(warnings.length === 1, `exactly one warning about localStorage (got ${warnings.length}: ${warnings.join(" | ")})`);
    await context.close();
  }

  // The report of a database whose figures are known: two installs play the desktop game, one
  // wins level 0 on its second try and level 1 at once, the other wins level 0 and loses level 1.
  console.log("report:");
  {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "trackpaint-report-"));
    const line = (t, name, params) => JSON.stringify({ time: `2026-12-01T10:${t}Z`, name, params });
    const plays = [
      [line("00:00", "level_start", { level: 0 }), line("01:00", "level_finish", { level: 0, win: false }),
       line("01:10", "level_start", { level: 0 }), line("02:10", "level_finish", { level: 0, win: true }),
       line("02:20", "level_start", { level: 1 }), line("03:00", "level_finish", { level: 1, win: true })],
      [line("00:05", "level_start", { level: 0 }), line("00:50", "level_finish", { level: 0, win: true }),
       line("01:00", "level_start", { level: 1 }), line("01:40", "level_finish", { level: 1, win: false })],
    ];
    const reportDb = path.join(dir, "events.sqlite");
    plays.forEach((lines, i) => {
      const file = path.join(dir, `events-${i}.jsonl`);
      fs.writeFileSync(file, lines.join("\n") + "\n");
      execFileSync(trackpaint, ["report", "--db", reportDb, "--import", file], { stdio: "ignore" });
    });
    const page_ = path.join(dir, "report.html");
    const figures = JSON.parse(execFileSync(trackpaint, ["report", "--db", reportDb, "--out", page_, "--json"],
                                            { encoding: "utf8" }));
    const context = await browser.newContext();
    const page = await context.newPage();
    const requests = [];
    page.on("request", (r) => { if (!r.url().startsWith("file:")) requests.push(r.url()); });
    await page.goto("file://" + page_);
    const shown = await page.evaluate(() => [...document.querySelectorAll("table.levels tr[data-level]")].map((tr) => ({
      level: Number(tr.dataset.level), started: Number(tr.querySelector(".started").textContent),
      won: Number(tr.querySelector(".won").textContent), median: tr.querySelector(".median").textContent })));
    const points = await page.evaluate(() => [...document.querySelectorAll("svg.funnel circle.point")].map((c) => Number(c.dataset.level)));
    const expected = [{ level: 0, started: 2, won: 2, median: "1.5" }, { level: 1, started: 2, won: 1, median: "1" }];
    check(JSON.stringify(shown) === JSON.stringify(expected),
          "the report page shows the known figures: " + JSON.stringify(shown));
    check(figures.levels.length === 2 && figures.levels[0].medianAttempts === 1.5, "and --json gives the same");
    check(JSON.stringify(points) === "[0,1]", `the funnel has one point per level (${JSON.stringify(points)})`);
    check(requests.length === 0, "the report page asks the network for nothing");
    await page.screenshot({ path: path.join(out, "report.png"), fullPage: true });
    await context.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }

  // Installability is judged only in an ordinary (not incognito) profile.
  console.log("install:");
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "trackpaint-profile-"));
  const persistent = await chromium.launchPersistentContext(profile, {
    executablePath, viewport: phones[0].viewport, deviceScaleFactor: phones[0].deviceScaleFactor, isMobile: true,
    hasTouch: true });
  const page = persistent.pages()[0] || (await persistent.newPage());
  await page.goto(url);
  await waitForGame(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const cdp = await persistent.newCDPSession(page);
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  check(installabilityErrors.length === 0, "Chromium finds the game installable" +
        (installabilityErrors.length ? ": " + JSON.stringify(installabilityErrors) : ""));

  // A notch of 47 CSS pixels at the top and a home bar of 34 at the bottom: the canvas keeps out
  // of both, so the whole HUD is clear of them.
  console.log("notch:");
  await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
  await page.waitForTimeout(300);
  const box = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { top: r.top, bottom: r.bottom, height: window.innerHeight };
  });
  check(box.top >= 47 && box.height - box.bottom >= 34,
        `the canvas sits inside the safe area (top ${box.top}, bottom gap ${box.height - box.bottom})`);
  const notched = await state(page);
  const ratio = phones[0].deviceScaleFactor;
  check(notched.screen.height === Math.round((phones[0].viewport.height - 47 - 34) * ratio),
        `the game sees the screen less the notch and home bar (${notched.screen.width}x${notched.screen.height})`);
  check(/^Level \d+$/.test(notched.hud.levelLabel), "the HUD, drawn in the canvas, shows its label below the notch");
  await page.screenshot({ path: path.join(out, "notch-390x844@3.png") });
  await persistent.close();
  fs.rmSync(profile, { recursive: true, force: true });
} finally {
  await browser.close();
  server.kill();
}

if (failures.length > 0) {
  console.log(`browser test: ${failures.length} check(s) failed`);
  process.exit(1);
}
console.log("browser test: all checks passed");
