#!/usr/bin/env python3
"""Writes docs/levels.json, docs/levels.md, the difficulty curve and the thumbnails from the level
records (content/records.json) and game.json's lists; a thumbnail is made again only when its
level's record changed.

Called by scripts/levels.sh: levels_doc.py TRACKPAINT WORKDIR
"""
import json
import os
import subprocess
import sys

trackpaint, work = sys.argv[1], sys.argv[2]
game = json.load(open("content/game.json"))
records = json.load(open("content/records.json"))["levels"]
THUMB = "108x192"
CHAPTER = 20
IMAGES = "docs/images/levels"
STAMPS = os.path.join(IMAGES, "thumbnails.json")

ordered = list(dict.fromkeys(game["levels"] + game["randLevels"]))
stamps = json.load(open(STAMPS)) if os.path.exists(STAMPS) else {}
entries, made = [], 0
for level in ordered:
    stem = os.path.splitext(os.path.basename(level))[0]
    record = records[stem]
    doc = json.load(open(os.path.join("content", level)))
    taps = [a for i, t in enumerate(record["best"])
            for a in ("--tap-track", "%s:%s@%d" % (t["track"], t["distance"], i + 1))]
    thumb = os.path.join(IMAGES, stem + ".png")
    if stamps.get(stem) != record["hash"] or not os.path.exists(thumb):
        # The end of the best match, small.
        subprocess.run([trackpaint, "shot", "--content", "content", "--level", level, *taps,
                        "--tail", "0", "--screen", THUMB, "--msaa", "1", "--out", thumb],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        stamps[stem] = record["hash"]
        made += 1
    position = game["levels"].index(level) + 1 if level in game["levels"] else None
    entries.append({
        "file": level,
        "id": stem,
        "name": doc["name"],
        "position": position,
        "chapter": (position - 1) // CHAPTER + 1 if position else None,
        "inRotation": level in game["randLevels"],
        "tutorial": doc.get("tutorialLevel", False),
        "family": doc["generated"]["family"] if "generated" in doc else None,
        "playerPointCount": doc["playerPointCount"],
        "winShare": record["winShare"],
        "expectedTries": record["expectedTries"],
        "marginPercent": record["marginPercent"],
        "best": ["%s:%s@%d" % (t["track"], t["distance"], i + 1) for i, t in enumerate(record["best"])],
        "hash": record["hash"],
    })
# Thumbnails of levels no longer listed go.
for name in os.listdir(IMAGES):
    stem, ext = os.path.splitext(name)
    if ext == ".png" and stem not in {e["id"] for e in entries}:
        os.remove(os.path.join(IMAGES, name))
        stamps.pop(stem, None)
json.dump(dict(sorted(stamps.items())), open(STAMPS, "w"), indent=0)
with open("docs/levels.json", "w") as out:
    json.dump({"levels": entries}, out, indent=1)
    out.write("\n")

# The difficulty curve: expected tries (bars, log scale) and the best margin (line) per level of
# the play sequence, chapters marked.
seq = [e for e in entries if e["position"]]
W, H, PAD = max(600, 4 * len(seq) + 60), 260, 40
top = max(e["expectedTries"] or 1 for e in seq) if seq else 1


def y_tries(t):
    import math
    return H - PAD - (H - 2 * PAD) * math.log(max(t, 1)) / math.log(max(top, 2))


svg = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" font-family="sans-serif" font-size="10">' % (W, H),
       '<rect width="100%" height="100%" fill="white"/>']
step = (W - 2 * PAD) / max(len(seq), 1)
for i, e in enumerate(seq):
    x = PAD + i * step
    if i % CHAPTER == 0:
        svg.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="#bbb"/>' % (x, PAD - 10, x, H - PAD))
        svg.append('<text x="%.1f" y="%d" fill="#555">%d</text>' % (x + 2, PAD - 14, i // CHAPTER + 1))
    yt = y_tries(e["expectedTries"] or 1)
    svg.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#3489F2"/>' % (x, yt, max(step - 1, 1), H - PAD - yt))
pts = " ".join("%.1f,%.1f" % (PAD + i * step + step / 2, H - PAD - (H - 2 * PAD) * min(max(e["marginPercent"], 0), 60) / 60)
               for i, e in enumerate(seq))
svg.append('<polyline points="%s" fill="none" stroke="#E77B14" stroke-width="1.2"/>' % pts)
for t in (1, 2, 4, 8, 16):
    if t <= top:
        svg.append('<text x="2" y="%.1f" fill="#3489F2">%d</text>' % (y_tries(t) + 3, t))
svg.append('<text x="%d" y="%d" fill="#3489F2">expected tries (bars, log scale)</text>' % (PAD, H - 12))
svg.append('<text x="%d" y="%d" fill="#E77B14">best margin, 0 to 60 points (line)</text>' % (PAD + 220, H - 12))
svg.append('<text x="%d" y="%d" fill="#555">chapter</text>' % (2, PAD - 14))
svg.append('</svg>')
open(os.path.join(IMAGES, "curve.svg"), "w").write("\n".join(svg) + "\n")

lines = [
    "# Levels",
    "",
    "The play sequence of `content/game.json` in chapters of %d, then the rotation. The figures are" % CHAPTER,
    "the level records (`content/records.json`, made by `trackpaint records` and `trackpaint generate`",
    "with the solver): the **expected tries** of a player who places at random (1 / the share of",
    "placements that win) and the **margin** of the best placement over the strongest rival, in",
    "points. A thumbnail is the end of the level's best match. `docs/generator.md` tells how the",
    "levels are made and ordered; the fairness test checks every level and the staircase.",
    "",
    "Regenerate this page, its pictures and `docs/levels.json` with `scripts/levels.sh` after",
    "changing a level, `game.json`, `hud.json` or a rule.",
    "",
    "## The difficulty curve",
    "",
    "<img src=\"images/levels/curve.svg\">",
    "",
    "## Where a level is won",
    "",
    "`trackpaint solve LEVEL --map FILE.png` draws the level as the player sees it with every track",
    "coloured by what one point there gives: blues win, reds lose (the darker, the larger the margin",
    "over the strongest rival, on the legend's scale in points), grey takes no point (too close to a",
    "start point, or the press lands elsewhere); the ring is the best placement. %s" % open(os.path.join(work, "map.txt")).read().strip(),
    "`trackpaint check --difficulty` warns of a best margin under 10 points, of a naive tap that wins",
    "and of a best spot narrower than a finger; see [content-format.md](content-format.md#trackpaint-solve).",
    "",
    "<img src=\"images/win-map.png\" width=\"270\">",
    "",
]


def sheet(title, group):
    out = ["## " + title, ""]
    row = []
    for e in group:
        label = "%s%s<br>%s tries, +%.0f" % ("%d. " % e["position"] if e["position"] else "", e["name"],
                                            "%.1f" % e["expectedTries"] if e["expectedTries"] else "-",
                                            e["marginPercent"])
        row.append("<td align=\"center\"><img src=\"images/levels/%s.png\" width=\"72\"><br><sub>%s</sub></td>" % (e["id"], label))
        if len(row) == 10:
            out.append("<table><tr>%s</tr></table>" % "".join(row))
            row = []
    if row:
        out.append("<table><tr>%s</tr></table>" % "".join(row))
    out.append("")
    return out


for c in range(0, (len(seq) + CHAPTER - 1) // CHAPTER):
    lines += sheet("Chapter %d" % (c + 1), seq[c * CHAPTER:(c + 1) * CHAPTER])
lines += sheet("The rotation", [e for e in entries if e["inRotation"] and not e["position"]])
open("docs/levels.md", "w").write("\n".join(lines))
print("wrote docs/levels.md, docs/levels.json, the curve and %d new thumbnails" % made)
