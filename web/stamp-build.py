#!/usr/bin/env python3
"""Names the service worker's cache after the build in SITE: a hash over every file the page
loads, which the worker precaches, and the collector's path. Writes the page's site setting
(site.json: the build id and where events go; an empty COLLECT_PATH leaves them on the
console). Precompressed copies (.gz, .br) are the server's business: neither hashed nor listed.
Run after each build, on the copied sw.js.
  stamp-build.py SITE [COLLECT_PATH]"""
import hashlib
import json
import pathlib
import sys

site = pathlib.Path(sys.argv[1])
collect = sys.argv[2] if len(sys.argv) > 2 else ""
worker = site / "sw.js"
SETTING = "site.json"
files = sorted(p.name for p in site.iterdir()
               if p.is_file() and p.name not in ("sw.js", SETTING) and p.suffix not in (".gz", ".br"))
digest = hashlib.sha256()
for name in files:
    digest.update(name.encode() + b"\0" + (site / name).read_bytes())
digest.update(b"collect\0" + collect.encode())
build = digest.hexdigest()[:16]
text = worker.read_text(encoding="utf-8")
if "__BUILD__" not in text:
    sys.exit("stamp-build: " + str(worker) + " is already stamped")
text = text.replace("__BUILD__", build)
text = text.replace("__FILES__", json.dumps(["./"] + sorted(files + [SETTING])))
worker.write_text(text, encoding="utf-8")
setting = {"build": build}
if collect:
    setting["collect"] = collect
(site / SETTING).write_text(json.dumps(setting) + "\n", encoding="utf-8")
