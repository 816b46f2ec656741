#!/usr/bin/env python3
"""Writes precompressed copies of the site's text and binary files, NAME.gz (gzip -9) and
NAME.br (Debian's brotli, quality 11), which the server sends to browsers that accept them.
A copy that would not be smaller is not kept. Run last, after stamp-build.py.
  compress-site.py SITE"""
import gzip
import pathlib
import subprocess
import sys

site = pathlib.Path(sys.argv[1])
COMPRESSED = {".html", ".js", ".css", ".wasm", ".data", ".json", ".webmanifest", ".svg", ".txt"}
for path in sorted(site.iterdir()):
    if not path.is_file() or path.suffix not in COMPRESSED:
        continue
    raw = path.read_bytes()
    for suffix, make in ((".gz", lambda: gzip.compress(raw, compresslevel=9, mtime=0)),
                         (".br", lambda: subprocess.run(["brotli", "-c", "-q", "11", str(path)],
                                                        check=True, capture_output=True).stdout)):
        copy = path.with_name(path.name + suffix)
        packed = make()
        if len(packed) < len(raw):
            copy.write_bytes(packed)
        elif copy.exists():
            copy.unlink()
