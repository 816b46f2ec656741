#!/usr/bin/env python3
"""One sentence on what the win map of the docs shows, from its solver report (levels.sh)."""
import json
import sys

report = json.load(open(sys.argv[1]))
length = sum(t["length"] for t in report["tracks"])
won = [s for t in report["tracks"] for s in t["stretches"]]
width = sum((s["to"] - s["from"]) % t["length"] if s["to"] < s["from"] else s["to"] - s["from"]
            for t in report["tracks"] for s in t["stretches"])
print("Here \"%s\": %d winning stretch%s, %.1f of its %.1f world units of track, the best by %.1f "
      "points." % (report["name"], len(won), "" if len(won) == 1 else "es", width, length,
                   report["best"]["marginPercent"] if report["best"] else 0.0))
