#!/usr/bin/env bash
# Builds the release version and renders the README's screenshots headless (no display
# needed) on level 4 of the play sequence, in a match the player wins with its recorded best:
# the level's intro banner, a match under way, the win's celebration and the result panel.
# Then the help a new player gets, on two phone shapes of the browser (390x844 and 360x640, drawn
# at one pixel per CSS px; the HUD scales with the screen): the first-run coach on level 1, the winning spot shown after two
# losses, a narrow and a clear loss and the skip offered after three, on "Open road".
#   scripts/screenshots.sh    writes docs/images/intro.png, match.png, celebration.png, result.png
#                             and docs/images/help/{coach,hint,narrow-loss,clear-loss,skip}-WxH.png
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

tp_ensure_packages "${TP_PACKAGES[@]}"
tp_build release trackpaint
BIN="$ROOT/build/release/src/app/trackpaint"
OUT="$ROOT/docs/images"
mkdir -p "$OUT"

# The player's points are the level's recorded best placement, pressed by track and distance on
# frames 20, 40, ...; every shot frames the level as the game does (--frame).
mapfile -t BEST < <(python3 - "$ROOT/content" 3 <<'PY'
import json, os, sys
content, index = sys.argv[1], int(sys.argv[2])
game = json.load(open(os.path.join(content, "game.json")))
level = os.path.splitext(os.path.basename(game["levels"][index]))[0]
best = json.load(open(os.path.join(content, "records.json")))["levels"][level]["best"]
for i, press in enumerate(best):
    print("--tap-track")
    print(f"{press['track']}:{press['distance']}@{20 * (i + 1)}")
PY
)
MATCH=(--content "$ROOT/content" --level-index 3 --frame "${BEST[@]}" --screen 540x960)
"$BIN" shot "${MATCH[@]}" --frames 15 --out "$OUT/intro.png"
"$BIN" shot "${MATCH[@]}" --frames 90 --out "$OUT/match.png"
"$BIN" shot "${MATCH[@]}" --frames 530 --out "$OUT/celebration.png"
"$BIN" shot "${MATCH[@]}" --out "$OUT/result.png"

# Presses go by track and distance, so they land the same on every screen. On "Open road" a
# start at 11 loses by half a point, one at 0.5 by more than fifty.
mkdir -p "$OUT/help"
for screen in 390x844 360x640; do
  "$BIN" shot --content "$ROOT/content" --level-index 0 --frame --coach --tap-track main:6.6@20 --frames 50 \
    --screen "$screen" --out "$OUT/help/coach-$screen.png"
  ROAD=(--content "$ROOT/content" --level "$ROOT/content/levels/open-road.json" --frame --screen "$screen")
  "$BIN" shot "${ROAD[@]}" --losses 2 --frames 100 --out "$OUT/help/hint-$screen.png"
  "$BIN" shot "${ROAD[@]}" --tap-track road:11@20 --out "$OUT/help/narrow-loss-$screen.png"
  "$BIN" shot "${ROAD[@]}" --tap-track road:0.5@20 --out "$OUT/help/clear-loss-$screen.png"
  "$BIN" shot "${ROAD[@]}" --losses 2 --allow-skip --tap-track road:0.5@20 \
    --out "$OUT/help/skip-$screen.png"
done
