#!/usr/bin/env bash
# Runs the solver over every level of content/game.json (the play sequence, then the rotation)
# and regenerates what is made from it:
#   docs/levels.json             each level's figures, best placement and a fixed sample of
#                                placements with their results; the fairness test replays them
#   docs/levels.md               the level list with a thumbnail and the figures of each level
#   docs/images/levels/*.png     the thumbnails: the end of each level's best match
#   docs/images/win-map.png      the win map the docs explain (levels/open-road.json)
#   content/records.json         what the game uses of each level's solution (the stale ones
#                                solved again)
# Run it after changing a level, game.json or hud.json, or a rule of the game.
#   scripts/levels.sh [--samples N] [--jobs J]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

SAMPLES=2
JOBS=0
while [ $# -gt 0 ]; do
  case "$1" in
    --samples) SAMPLES="$2"; shift 2 ;;
    --jobs) JOBS="$2"; shift 2 ;;
    *) echo "usage: scripts/levels.sh [--samples N] [--jobs J]" >&2; exit 2 ;;
  esac
done

tp_ensure_packages "${TP_PACKAGES[@]}"
cd "$ROOT"
if [ ! -f build/release/CMakeCache.txt ]; then cmake --preset release; fi
cmake --build --preset release -j "$(tp_jobs)" --target trackpaint
BIN="$ROOT/build/release/src/app/trackpaint"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p docs/images/levels

mapfile -t LEVELS < <(python3 -c '
import json, sys
game = json.load(open("content/game.json"))
print("\n".join(dict.fromkeys(game["levels"] + game["randLevels"])))')

for level in "${LEVELS[@]}"; do
  stem="$(basename "$level" .json)"
  echo "solving $level" >&2
  "$BIN" solve "$level" --content "$ROOT/content" --samples "$SAMPLES" --jobs "$JOBS" --quiet --json \
    --replay "$WORK/$stem.replay.json" > "$WORK/$stem.solve.json"
done
# The win map the docs show: a one-point level, so every cell is that point's own match.
"$BIN" solve levels/open-road.json --content "$ROOT/content" --samples "$SAMPLES" --jobs "$JOBS" \
  --quiet --map docs/images/win-map.png --screen 540x960 --preview > /dev/null
"$BIN" records --content "$ROOT/content" --jobs "$JOBS" --stale --quiet
python3 scripts/levels_doc.py "$BIN" "$WORK" "$SAMPLES" "${LEVELS[@]}"
