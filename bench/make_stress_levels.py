#!/usr/bin/env python3
"""Writes the stress levels of bench/levels/ and bench/game.json (the shipped game settings with
pools sized for those levels). Run from anywhere; the output is committed, so run it again only
after changing this script or content/game.json."""
import json
import math
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
CONTENT = HERE.parent / "content"
TAPS = {}  # level file -> the player's press, "track:distance", for benchmarks and tests
BOT_COLORS = ["RED", "BLUE", "GREEN", "PINK", "BLACK", "VIOLET", "BROWN"]


def r(v):
    return round(v, 3)


def level(name, tracks, starts, junctions=(), point_count=1):
    return {
        "$schema": "../../content/schema/level.schema.json",
        "name": name,
        "playerColor": "ORANGE",
        "playerPointCount": point_count,
        "tutorialLevel": False,
        "tracks": tracks,
        "junctions": [list(j) for j in junctions],
        "startPoints": starts,
    }


def serpentine(rows, half_width, top, step):
    """One open track running left and right across the screen, row under row."""
    points = []
    for k in range(rows):
        y = top - k * step
        xs = [-half_width, 0.0, half_width] if k % 2 == 0 else [half_width, 0.0, -half_width]
        points += [[r(x), r(y), 0.0] for x in xs]
    return points


def curve_length(points):
    return sum(math.dist(a, b) for a, b in zip(points, points[1:]))


def long_line():
    # Over 200 balls on one spline, the case the encounter pass must not be quadratic in, with
    # no more starts than a level may have: every start sits on a short feeder that crosses two
    # rows of the line, and both of its balls branch onto the line where they cross it.
    rows, half, top, step = 14, 3.6, 6.8, 1.0
    feeder_xs = [-3.15 + 0.9 * i for i in range(8)]
    points, junctions, tracks, starts = [], [], [], []
    index_of = {}
    for k in range(rows):
        y = top - k * step
        xs = sorted({-half, half} | set(feeder_xs), reverse=k % 2 == 1)
        for x in xs:
            index_of[(k, x)] = len(points)
            points.append([r(x), r(y), 0.0])
    tracks.append({"id": "line", "closed": False, "points": points})
    n = 0
    for k in range(0, rows - 1, 2):  # each row point joins one feeder at most
        for x in feeder_xs:
            if k == 0 and x < -2.0:
                continue  # room for the player's point at the start of the line
            y = top - k * step
            fid = f"feeder{n}"
            tracks.append({"id": fid, "closed": False, "points": [
                [r(x), r(y + 0.35), -0.1], [r(x), r(y), -0.1], [r(x), r(y - 0.5), -0.1],
                [r(x), r(y - 1.0), -0.1], [r(x), r(y - 1.35), -0.1]]})
            junctions.append([["line", index_of[(k, x)]], [fid, 1]])
            junctions.append([["line", index_of[(k + 1, x)]], [fid, 3]])
            starts.append({"color": BOT_COLORS[n % len(BOT_COLORS)], "track": fid, "distance": r(0.85)})
            n += 1
    TAPS["stress-long-line.json"] = "line:1.0"
    return level("Stress: one long line", tracks, starts, junctions)


def grid():
    # 12 rows and 12 columns crossing at 144 junctions; a few starts branch over the whole net.
    n, lo, hi = 12, -7.7, 7.7
    coords = [lo + (hi - lo) * i / (n - 1) for i in range(n)]
    ys = list(coords)
    tracks, junctions = [], []
    for i, y in enumerate(ys):
        pts = [[r(lo - 0.3), r(y), 0.0]] + [[r(x), r(y), 0.0] for x in coords] + [[r(hi + 0.3), r(y), 0.0]]
        tracks.append({"id": f"row{i}", "closed": False, "points": pts})
    for i, x in enumerate(coords):
        pts = [[r(x), r(ys[0] - 0.3), -0.1]] + [[r(x), r(y), -0.1] for y in ys] + [[r(x), r(ys[-1] + 0.3), -0.1]]
        tracks.append({"id": f"col{i}", "closed": False, "points": pts})
    for i in range(n):
        for k in range(n):
            junctions.append([[f"row{i}", k + 1], [f"col{k}", i + 1]])
    # Half way between two columns, so the start lies on its row and nothing covers it.
    gap = (hi - lo) / (n - 1)
    starts = [{"color": BOT_COLORS[i % len(BOT_COLORS)], "track": f"row{(i * 5) % n}",
               "distance": r(0.3 + gap * (i + 1.5))} for i in range(9)]
    TAPS["stress-grid.json"] = "row6:1.0"
    return level("Stress: grid of 144 junctions", tracks, starts, junctions)


def rings():
    # Six loops threaded on two lines, many starts on every loop: balls run across the seams.
    tracks, junctions, starts = [], [], []
    radius = 1.5
    for col, cx in enumerate([-2.0, 2.0]):
        ring_ids = []
        for row, cy in enumerate([-4.4, 0.0, 4.4]):
            rid = f"ring{col}{row}"
            pts = [[r(cx + radius * math.cos(-math.pi / 2 + k * math.pi / 4)),
                    r(cy + radius * math.sin(-math.pi / 2 + k * math.pi / 4)), 0.0] for k in range(8)]
            tracks.append({"id": rid, "closed": True, "points": pts})
            ring_ids.append((rid, cy))
            # Five starts on each half of the loop, clear of the two points where the line crosses.
            half = math.pi * radius
            for s in range(10):
                side, k = divmod(s, 5)
                starts.append({"color": BOT_COLORS[(s + row + col) % len(BOT_COLORS)], "track": rid,
                               "distance": r(side * half + 0.6 + k * (half - 1.2) / 4)})
        spine = []
        for rid, cy in ring_ids:
            spine += [[r(cx), r(cy - radius), -0.1], [r(cx), r(cy + radius), -0.1]]
        spine = [[r(cx), r(-4.4 - radius - 0.4), -0.1]] + spine + [[r(cx), r(4.4 + radius + 0.4), -0.1]]
        sid = f"spine{col}"
        tracks.append({"id": sid, "closed": False, "points": spine})
        for k, (rid, _) in enumerate(ring_ids):
            junctions.append([[rid, 0], [sid, 1 + 2 * k]])
            junctions.append([[rid, 4], [sid, 2 + 2 * k]])
    # On the first line, half way between the two lowest loops.
    TAPS["stress-rings.json"] = "spine0:4.1"
    return level("Stress: threaded rings", tracks, starts, junctions)


def thousand():
    # 16 rows and 16 columns crossing at 256 junctions, 64 starts on the rows: the branches fill
    # the net with hundreds of balls within a few seconds.
    n, lo, hi = 16, -15.0, 15.0
    coords = [lo + (hi - lo) * i / (n - 1) for i in range(n)]
    ys = [c * 0.5 for c in coords]
    gap = (hi - lo) / (n - 1)
    tracks, junctions, starts = [], [], []
    for i, y in enumerate(ys):
        pts = [[r(lo - 0.5), r(y), 0.0]] + [[r(x), r(y), 0.0] for x in coords] + [[r(hi + 0.5), r(y), 0.0]]
        tracks.append({"id": f"row{i}", "closed": False, "points": pts})
        for s in range(4):
            if i == n // 2 and s == 2:
                continue  # the player's row keeps room near the middle
            starts.append({"color": BOT_COLORS[(s + i) % len(BOT_COLORS)], "track": f"row{i}",
                           "distance": r(0.5 + gap * (4 * s + 1.5))})
    for i, x in enumerate(coords):
        pts = [[r(x), r(ys[0] - 0.5), -0.1]] + [[r(x), r(y), -0.1] for y in ys] + [[r(x), r(ys[-1] + 0.5), -0.1]]
        tracks.append({"id": f"col{i}", "closed": False, "points": pts})
    for i in range(n):
        for k in range(n):
            junctions.append([[f"row{i}", k + 1], [f"col{k}", i + 1]])
    TAPS["stress-thousand.json"] = f"row{n // 2}:{r(0.5 + gap * 9.5)}"
    return level("Stress: a net of 256 junctions", tracks, starts, junctions)


def crowd():
    # 511 starts and the player's point on 32 parallel rows: 1024 balls leave at once and run a
    # few seconds before they meet, the gaps between starts spread so that meetings come one
    # after another (1024, then 512, then 128 still moving). The encounter pass's worst case.
    rows, spacing, margin = 32, 1.0, 0.6
    player_row, player_gap = 16, 7
    tracks, starts, taps = [], [], None
    golden = (math.sqrt(5.0) - 1.0) / 2.0
    k = 0
    for i in range(rows):
        y = (i - (rows - 1) / 2) * spacing
        gaps = []
        for _ in range(15):
            gaps.append(0.7 + 2.2 * ((k * golden) % 1.0))
            k += 1
        if i == player_row:
            gaps[player_gap - 1] = gaps[player_gap] = 1.2  # room for the press, 0.8 from both
        length = 2 * margin + sum(gaps)
        x0 = -length / 2
        d = margin
        for s in range(16):
            if i == player_row and s == player_gap:
                taps = f"row{i}:{r(d)}"
            else:
                starts.append({"color": BOT_COLORS[(s + i) % len(BOT_COLORS)], "track": f"row{i}",
                               "distance": r(d)})
            if s < 15:
                d += gaps[s]
        steps = max(2, math.ceil(length))
        pts = [[r(x0 + length * j / steps), r(y), 0.0] for j in range(steps + 1)]
        tracks.append({"id": f"row{i}", "closed": False, "points": pts})
    TAPS["stress-crowd.json"] = taps
    return level("Stress: a thousand balls at once", tracks, starts)


LEVELS = {
    "stress-long-line.json": long_line,
    "stress-grid.json": grid,
    "stress-rings.json": rings,
    "stress-thousand.json": thousand,
    "stress-crowd.json": crowd,
}


def main():
    out = HERE / "levels"
    out.mkdir(exist_ok=True)
    for name, make in LEVELS.items():
        (out / name).write_text(json.dumps(make(), indent=1) + "\n")
    (out / "taps.json").write_text(json.dumps(TAPS, indent=1) + "\n")
    game = json.loads((CONTENT / "game.json").read_text())
    game["$schema"] = "../content/schema/game.schema.json"
    game["levels"] = [f"levels/{n}" for n in LEVELS]
    game["randLevels"] = [f"levels/{n}" for n in LEVELS]
    pools = game["pools"]
    pools["ball"]["poolCount"] = 1536
    for kind in ("extrusion", "volumeMesh", "meshOutput"):
        pools[kind]["poolCount"] = 1024
    (HERE / "game.json").write_text(json.dumps(game, indent=2) + "\n")


if __name__ == "__main__":
    main()
