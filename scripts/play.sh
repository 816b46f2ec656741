#!/usr/bin/env bash
# Installs what is missing, builds the release preset and runs the game.
# Without a display it plays the headless demo match and prints its result.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

tp_ensure_packages "${TP_PACKAGES[@]}"
tp_build release
BIN="$ROOT/build/release/src/app/trackpaint"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && "$BIN" play --help >/dev/null 2>&1; then
  exec "$BIN" play "$@"
fi
exec "$BIN" demo "$@"
