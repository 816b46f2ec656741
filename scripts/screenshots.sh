#!/usr/bin/env bash
# Regenerates the README screenshots (docs/images/*.png) from scripted matches, offscreen:
# no display is needed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

tp_ensure_packages "${TP_PACKAGES[@]}"
cd "$ROOT"
if [ ! -f build/release/CMakeCache.txt ]; then
  cmake --preset release
fi
cmake --build --preset release -j "$(tp_jobs)" --target trackpaint
BIN="$ROOT/build/release/src/app/trackpaint"
OUT="$ROOT/docs/images"
mkdir -p "$OUT"

# Crossroads, both of the player's points placed: trails growing, balls under way.
MATCH=(--level-index 3 --tap-track east-west:2@20 --tap-track ramp:1.5@40 --screen 540x960)
"$BIN" shot "${MATCH[@]}" --frames 110 --out "$OUT/match.png"
# The same match once it is decided and its result is shown.
"$BIN" shot "${MATCH[@]}" --out "$OUT/result.png"
