// Carries the game's level events to the collector. The game hands each event line (its JSON,
// as in events.jsonl) with the hash of the level played; here it gets its envelope (install id,
// event id, build id) and waits in a queue until the collector has taken it.
//
// The collector is the page's ?analytics=URL (of this page's origin only), else the build's site
// setting (site.json: "collect"); with neither, events go to the console. Each event is posted
// with fetch(keepalive) and leaves the queue on 2xx (stored) or 400 (refused for good); on 429,
// 503 or no network it stays and is tried again with growing waits. When the page is hidden
// for good (pagehide) whatever is queued goes by sendBeacon; the collector stores an event id
// once, so a resend is harmless. The queue keeps at most MAX_QUEUED events, the oldest go first.
"use strict";
(() => {
  const MAX_QUEUED = 500;
  const FIRST_WAIT_MS = 1000;
  const LONGEST_WAIT_MS = 60000;
  const INSTALL_KEY = "installId";  // kept in localStorage beside the game's progress

  const queue = [];
  const sent = [];  // ids of the events this page was given, for tests
  let collector = null;  // URL, "" for the console, null while the setting loads
  let build = "0000000000000000";
  let sending = false;
  let waitMs = 0;
  let timer = 0;

  function randomHex(bytes) {
    const a = new Uint8Array(bytes);
    crypto.getRandomValues(a);
    return Array.from(a, (b) => b.toString(16).padStart(2, "0")).join("");
  }

  function installId() {
    let id = null;
    try {
      id = localStorage.getItem(INSTALL_KEY);
      if (!/^[0-9a-f]{32}$/.test(id || "")) {
        id = randomHex(16);
        localStorage.setItem(INSTALL_KEY, id);
      }
    } catch (e) {
      // No storage: one id for this visit.
      id = id && /^[0-9a-f]{32}$/.test(id) ? id : null;
    }
    return id || (window.tpVisitInstallId ||= randomHex(16));
  }

  function givenCollector() {
    const given = new URL(location.href).searchParams.get("analytics");
    if (!given) return null;
    try {
      const url = new URL(given, location.href);
      if (url.origin === location.origin) return url.href;
    } catch (e) {
      // refused below
    }
    console.warn("warning: analytics: ignoring the collector \"" + given +
                 "\", which is not of this page's origin; events go to the console");
    return "";
  }

  // The envelope, made when the event first leaves (the build id is known by then); the event's
  // own text goes inside unchanged.
  function body(item) {
    item.body ||= '{"installId":"' + item.install + '","eventId":"' + item.id + '","buildId":"' + build +
                  '","levelHash":"' + item.levelHash + '","event":' + item.line + "}";
    return item.body;
  }

  function schedule(ms) {
    clearTimeout(timer);
    timer = setTimeout(pump, ms);
  }

  function backOff(retryAfter) {
    waitMs = Math.min(LONGEST_WAIT_MS, Math.max(FIRST_WAIT_MS, waitMs * 2, retryAfter * 1000 || 0));
    schedule(waitMs);
  }

  async function pump() {
    if (sending || collector === null || queue.length === 0) return;
    if (!collector) {
      while (queue.length > 0) console.log("analytics: " + queue.shift().line);
      return;
    }
    if (navigator.onLine === false) return;  // the 'online' event comes back here
    sending = true;
    const item = queue[0];
    let status = 0;
    let retryAfter = 0;
    try {
      const response = await fetch(collector, {method: "POST", body: body(item), keepalive: true,
                                               headers: {"Content-Type": "application/json"}});
      status = response.status;
      retryAfter = Number(response.headers.get("Retry-After")) || 0;
    } catch (e) {
      status = 0;
    }
    sending = false;
    if ((status >= 200 && status < 300) || status === 400) {
      if (queue[0] === item) queue.shift();
      waitMs = 0;
      pump();
    } else {
      backOff(retryAfter);
    }
  }

  window.tpAnalytics = {
    // One event from the game: its JSON line and the hash of the level it was played on.
    send(line, levelHash) {
      const item = {line, levelHash, install: installId(), id: randomHex(16)};
      sent.push(item.id);
      queue.push(item);
      while (queue.length > MAX_QUEUED) queue.shift();
      pump();
    },
    // For tests: events not yet taken by the collector.
    pending: () => queue.length,
    sentIds: () => sent.slice(),
  };

  addEventListener("online", () => { waitMs = 0; schedule(0); });
  addEventListener("pagehide", () => {
    if (!collector) return;
    // Events sent while the page lingers carry the same ids; the collector keeps one of each.
    for (const item of queue) navigator.sendBeacon(collector, body(item));
  });

  const given = givenCollector();
  fetch("site.json").then((r) => (r.ok ? r.json() : {})).catch(() => ({})).then((site) => {
    if (/^[0-9a-f]{16}$/.test(site.build || "")) build = site.build;
    collector = given !== null ? given : site.collect ? new URL(site.collect, location.href).href : "";
    pump();
  });
})();
