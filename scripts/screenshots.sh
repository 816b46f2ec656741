#!/usr/bin/env bash
# Builds the release version and renders the README's screenshots headless (no display
# needed) on "The fork", level 4 of the play sequence, in a match the player wins:
# the level's intro banner, a match under way, the win's celebration and the result panel.
#   scripts/screenshots.sh    writes docs/images/intro.png, match.png, celebration.png, result.png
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
