#!/usr/bin/env bash
# Builds the release version and renders the README's screenshots headless (no display
# needed): a match under way and the result panel after it, on the "Crossroads" level.
#   scripts/screenshots.sh            writes docs/images/match.png and docs/images/result.png
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

tp_ensure_packages "${TP_PACKAGES[@]}"
tp_build release trackpaint
BIN="$ROOT/build/release/src/app/trackpaint"
OUT="$ROOT/docs/images"
mkdir -p "$OUT"

# Level 4 of the play sequence; the player's two points go on the east-west road and the ramp.
MATCH=(--content "$ROOT/content" --level-index 3 --tap-track east-west:4.5@20 --tap-track ramp:1@40
       --screen 540x960)
"$BIN" shot "${MATCH[@]}" --frames 90 --out "$OUT/match.png"
"$BIN" shot "${MATCH[@]}" --out "$OUT/result.png"
