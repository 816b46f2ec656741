#!/usr/bin/env bash
# Builds the release version and renders the README's screenshots headless (no display
# needed) on "The fork", level 4 of the play sequence, in a match the player wins:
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

# The player's two points, pressed at screen pixels of a 540x960 screen, win this match: it
# ends on frame 402 and the win panel shows 1.5 s later, on frame 492.
MATCH=(--content "$ROOT/content" --level-index 3 --tap 255.93,463.41@20 --tap 387.18,553.13@40
       --screen 540x960)
"$BIN" shot "${MATCH[@]}" --frames 15 --out "$OUT/intro.png"
"$BIN" shot "${MATCH[@]}" --frames 90 --out "$OUT/match.png"
"$BIN" shot "${MATCH[@]}" --frames 530 --out "$OUT/celebration.png"
"$BIN" shot "${MATCH[@]}" --out "$OUT/result.png"

# Presses go by track and distance, so they land the same on every screen. On "Open road" a
# start at 11 loses by half a point, one at 0.5 by more than fifty.
mkdir -p "$OUT/help"
for screen in 390x844 360x640; do
  "$BIN" shot --content "$ROOT/content" --level-index 0 --coach --tap-track main:6.6@20 --frames 50 \
    --screen "$screen" --out "$OUT/help/coach-$screen.png"
  ROAD=(--content "$ROOT/content" --level-index 5 --screen "$screen")
  "$BIN" shot "${ROAD[@]}" --losses 2 --frames 100 --out "$OUT/help/hint-$screen.png"
  "$BIN" shot "${ROAD[@]}" --tap-track road:11@20 --out "$OUT/help/narrow-loss-$screen.png"
  "$BIN" shot "${ROAD[@]}" --tap-track road:0.5@20 --out "$OUT/help/clear-loss-$screen.png"
  "$BIN" shot "${ROAD[@]}" --losses 2 --allow-skip --tap-track road:0.5@20 \
    --out "$OUT/help/skip-$screen.png"
done
