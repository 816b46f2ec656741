// The page's own script: start-up notices, the read-only hook for tests and the service worker.
// A file of its own, so the Content-Security-Policy needs no 'unsafe-inline'.
"use strict";
const loading = document.getElementById("loading");
let started = false;
window.tpFirstFrame = () => {
  started = true;
  window.tpFirstFrameMs = performance.now();
  loading.hidden = true;
};
window.tpFailed = (message) => {
  loading.textContent = "trackpaint cannot start: " + message;
};
document.addEventListener("contextmenu", (e) => e.preventDefault());

// The game's files carry their build's hash in their names (web/stamp-build.py).
const gameFiles = __GAME_FILES__;
var Module = {
  canvas: document.getElementById("canvas"),
  locateFile: (name) => gameFiles[name] || name,
  print: (text) => console.log(text),
  printErr: (text) => (text.startsWith("warning: ") ? console.warn(text) : console.log(text)),
};

// A read-only view of the match, for tests and curious players. Screen points are in the
// game's pixels: the canvas's backing store, origin bottom-left, y up.
window.trackpaint = {
  state: () => JSON.parse(Module.UTF8ToString(Module._tp_hook_state())),
  trackPoint: (id, distance) =>
    JSON.parse(Module.ccall("tp_hook_track_point", "string", ["string", "number"], [id, distance])),
  // A game pixel in CSS pixels of the page, for tapping it.
  toPage: (x, y) => {
    const canvas = Module.canvas, box = canvas.getBoundingClientRect();
    return {x: box.left + x * box.width / canvas.width, y: box.top + (canvas.height - y) * box.height / canvas.height};
  },
};

if ("serviceWorker" in navigator) {
  navigator.serviceWorker.register("sw.js").catch((e) => console.log("offline play unavailable: " + e));
  // A deployed build is looked for at every start and whenever the page comes back to the
  // foreground; once cached it takes over, and this page starts it at its next start.
  const lookForUpdate = () =>
    navigator.serviceWorker.getRegistration().then((r) => r && r.update()).catch(() => {});
  window.addEventListener("load", lookForUpdate);
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "visible") lookForUpdate();
  });
  // A new build took over before this page had loaded all of its files: start again with
  // the new build's files only.
  navigator.serviceWorker.addEventListener("controllerchange", () => { if (!started) location.reload(); });
}
