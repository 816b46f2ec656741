#!/usr/bin/env python3
"""Lays out one build of the site: the game's files (trackpaint.js, .wasm, .data in GAME_DIR)
under names that carry a hash of their bytes, so a browser or a cache may keep them for ever and
a page never mixes two builds; the page (told those names), its script and style, manifest and
icons from WEB_DIR; the page's site setting (site.json: the build id and where events go; an
empty COLLECT_PATH leaves them on the console); and the service worker, whose cache is named
after a hash over every file of the build and the collector's path. Files of earlier builds in
SITE_DIR are removed. Precompressed copies (.gz, .br) are the server's business
(compress-site.py, run after this): neither hashed nor listed.
  stamp-build.py GAME_DIR WEB_DIR SITE_DIR [COLLECT_PATH]"""
import hashlib
import json
import pathlib
import re
import shutil
import sys

game, web, site = (pathlib.Path(a) for a in sys.argv[1:4])
collect = sys.argv[4] if len(sys.argv) > 4 else ""
GAME_FILES = ["trackpaint.js", "trackpaint.wasm", "trackpaint.data"]
PAGE_FILES = ["index.html", "page.css", "page.js", "analytics.js", "manifest.webmanifest",
              "icon-192.png", "icon-512.png", "icon-maskable-512.png"]
SETTING = "site.json"
HASHED = re.compile(r"^trackpaint\.[0-9a-f]{16}\.(js|wasm|data)(\.gz|\.br)?$")

site.mkdir(parents=True, exist_ok=True)
for old in site.iterdir():
    if old.is_file() and HASHED.match(old.name):
        old.unlink()

names = {}
for name in GAME_FILES:
    data = (game / name).read_bytes()
    stem, ext = name.split(".", 1)
    names[name] = f"{stem}.{hashlib.sha256(data).hexdigest()[:16]}.{ext}"
    (site / names[name]).write_bytes(data)


def stamp(name, marks):
    text = (web / name).read_text(encoding="utf-8")
    for mark, value in marks.items():
        if mark not in text:
            sys.exit(f"stamp-build: {web / name} has no {mark}")
        text = text.replace(mark, value)
    (site / name).write_text(text, encoding="utf-8")


for name in PAGE_FILES:
    shutil.copyfile(web / name, site / name)
stamp("index.html", {"__GAME_SCRIPT__": names["trackpaint.js"]})
stamp("page.js", {"__GAME_FILES__": json.dumps(names)})

files = sorted(PAGE_FILES + list(names.values()))
digest = hashlib.sha256()
for name in files:
    digest.update(name.encode() + b"\0" + (site / name).read_bytes())
digest.update(b"collect\0" + collect.encode())
build = digest.hexdigest()[:16]
# The launcher's large icons are fetched when the game is installed, never to play it: the worker
# leaves them out, which keeps them out of every first visit.
LAUNCHER_ONLY = {"icon-512.png", "icon-maskable-512.png"}
cached = [name for name in files if name not in LAUNCHER_ONLY]
stamp("sw.js", {"__BUILD__": build, "__FILES__": json.dumps(["./"] + sorted(cached + [SETTING]))})
setting = {"build": build}
if collect:
    setting["collect"] = collect
(site / SETTING).write_text(json.dumps(setting) + "\n", encoding="utf-8")
