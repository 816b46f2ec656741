#!/usr/bin/env python3
"""Names the service worker's cache after the build in SITE: a hash over every file the page
loads, which the worker precaches. Run after each build, on the copied sw.js."""
import hashlib
import json
import pathlib
import sys

site = pathlib.Path(sys.argv[1])
worker = site / "sw.js"
files = sorted(p.name for p in site.iterdir() if p.is_file() and p.name != "sw.js")
digest = hashlib.sha256()
for name in files:
    digest.update(name.encode() + b"\0" + (site / name).read_bytes())
text = worker.read_text(encoding="utf-8")
if "__BUILD__" not in text:
    sys.exit("stamp-build: " + str(worker) + " is already stamped")
text = text.replace("__BUILD__", digest.hexdigest()[:16])
text = text.replace("__FILES__", json.dumps(["./"] + files))
worker.write_text(text, encoding="utf-8")
