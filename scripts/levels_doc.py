#!/usr/bin/env python3
"""Writes docs/levels.json, docs/levels.md and the thumbnails from the solver's reports.

Called by scripts/levels.sh: levels_doc.py TRACKPAINT WORKDIR SAMPLES LEVEL...
"""
import json
import os
import subprocess
import sys

trackpaint, work, samples, levels = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
game = json.load(open("content/game.json"))
THUMB = "270x480"


def seconds(frames):
    return "%.1f" % (frames / 60.0)


entries = []
for level in levels:
    stem = os.path.splitext(os.path.basename(level))[0]
    report = json.load(open(os.path.join(work, stem + ".solve.json")))
    best = report["best"]
    if best:
        # The end of the best match, small.
        taps = [a for t in best["tapTrack"] for a in ("--tap-track", t)]
        subprocess.run([trackpaint, "shot", "--content", "content", "--level", level, *taps, "--tail", "0",
                        "--screen", THUMB, "--out", "docs/images/levels/%s.png" % stem],
                       check=True, stdout=subprocess.DEVNULL)
    entries.append({
        "file": level,
        "name": report["name"],
        "inLevels": level in game["levels"],
        "position": game["levels"].index(level) + 1 if level in game["levels"] else None,
        "inRotation": level in game["randLevels"],
        "tutorial": report["tutorial"],
        "playerPointCount": report["playerPointCount"],
        "contentHash": report["contentHash"],
        "candidates": report["candidates"],
        "search": report["search"],
        "placements": report["placements"],
        "played": report["played"],
        "counted": report["counted"],
        "wins": report["wins"],
        "difficulty": report["difficulty"],
        "medianLengthFrames": report["medianLengthFrames"],
        "best": best,
        "sample": report["sample"],
    })

with open("docs/levels.json", "w") as out:
    json.dump({"samplesPerUnit": float(samples), "levels": entries}, out, indent=2)
    out.write("\n")

MAP_LEVEL = "levels/open-road.json"


def map_summary():
    """What the win map of MAP_LEVEL shows, from its solver report."""
    report = json.load(open(os.path.join(work, "open-road.solve.json")))
    length = sum(t["length"] for t in report["tracks"])
    won = [s for t in report["tracks"] for s in t["stretches"]]
    width = sum((s["to"] - s["from"]) % t["length"] if s["to"] < s["from"] else s["to"] - s["from"]
                for t in report["tracks"] for s in t["stretches"])
    place = game["levels"].index(MAP_LEVEL) + 1 if MAP_LEVEL in game["levels"] else None
    return ("Here \"%s\"%s: %d winning stretch%s, %.1f of its %.1f world units of track, the best "
            "by %.1f points." % (report["name"], " (level %d)" % place if place else "", len(won),
                                 "" if len(won) == 1 else "es", width, length,
                                 report["best"]["marginPercent"] if report["best"] else 0.0))


lines = [
    "# Levels",
    "",
    "Every level of `content/game.json`: the play sequence in order, then the rotation. The thumbnail",
    "is the end of the level's best match. The figures come from `trackpaint solve` with %s candidate" % samples,
    "spots per world unit of track:",
    "",
    "- **wins**: winning placements out of those counted (every ordered placement, or a uniform",
    "  sample of them when there are too many);",
    "- **difficulty**: the share of placements that win; it falls along the play sequence;",
    "- **best**: the best placement's margin over the strongest rival, in percentage points, and",
    "  the length of its match in game seconds (launch to the last ball stopping);",
    "- **median**: the median match length over the counted placements.",
    "",
    "Regenerate this page, its thumbnails and `docs/levels.json` (which the fairness test replays)",
    "with `scripts/levels.sh` after changing a level, `game.json`, `hud.json` or a rule.",
    "",
    "## Where a level is won",
    "",
    "`trackpaint solve LEVEL --map FILE.png` draws the level as the player sees it with every track",
    "coloured by what one point there gives: blues win, reds lose (the darker, the larger the margin",
    "over the strongest rival, on the legend's scale in points), grey takes no point (too close to a",
    "start point, or the press lands elsewhere); the ring is the best placement. %s" % map_summary(),
    "`trackpaint check --difficulty` warns of a best margin under 10 points, of a naive tap that wins",
    "and of a best spot narrower than a finger; see [content-format.md](content-format.md#trackpaint-solve).",
    "",
    "<img src=\"images/win-map.png\" width=\"270\">",
    "",
    "## Every level",
    "",
    "| | Level | Points | Wins | Difficulty | Best | Median | Best placement |",
    "|---|---|---|---|---|---|---|---|",
]
for e in entries:
    where = ("%d. " % e["position"]) if e["position"] else ""
    tags = []
    if e["tutorial"]:
        tags.append("tutorial")
    if e["inRotation"]:
        tags.append("rotation")
    b = e["best"] or {}
    lines.append("| <img src=\"images/levels/%s.png\" width=\"90\"> | %s**%s**<br>`%s`%s | %d | %d / %d%s | %.0f%% | %+.1f, %s s | %s s | %s |" % (
        os.path.splitext(os.path.basename(e["file"]))[0], where, e["name"], e["file"],
        ("<br>" + ", ".join(tags)) if tags else "", e["playerPointCount"], e["wins"], e["counted"],
        "" if e["search"] == "exhaustive" else " (sampled)", 100.0 * e["difficulty"],
        b.get("marginPercent", 0.0), seconds(b.get("lengthFrames", 0)), seconds(e["medianLengthFrames"]),
        " ".join("`%s`" % t for t in b.get("tapTrack", []))))
lines.append("")
open("docs/levels.md", "w").write("\n".join(lines))
print("wrote docs/levels.md, docs/levels.json and %d thumbnails" % len(entries))
