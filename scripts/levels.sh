#!/usr/bin/env bash
# Brings the level records of content/game.json's levels (the play sequence, then the rotation)
# up to date, solving only the stale ones, and regenerates what is made from them:
#   content/records.json         what the game uses of each level's solution
#   docs/levels.json             each level's place, chapter and record
#   docs/levels.md               the difficulty curve and a contact sheet of each chapter
#   docs/images/levels/*.png     the thumbnails: the end of each level's best match (made again
#                                only when the level's record changed)
#   docs/images/levels/curve.svg the difficulty curve along the sequence
#   docs/images/win-map.png      the win map the docs explain (levels/open-road.json)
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
tp_build release trackpaint
BIN="$ROOT/build/release/src/app/trackpaint"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p docs/images/levels

# The win map the docs show: a one-point level, so every cell is that point's own match.
"$BIN" solve "$ROOT/content/levels/open-road.json" --content "$ROOT/content" --samples "$SAMPLES" --jobs "$JOBS" \
  --quiet --map docs/images/win-map.png --screen 540x960 --preview --json > "$WORK/map.json"
python3 scripts/levels_map.py "$WORK/map.json" > "$WORK/map.txt"
"$BIN" records --content "$ROOT/content" --jobs "$JOBS" --stale --quiet
python3 scripts/levels_doc.py "$BIN" "$WORK"
