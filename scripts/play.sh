#!/usr/bin/env bash
# Installs what is missing, builds the game alone (release preset; no tests or benchmarks) and
# runs it.
# Without a display it plays the headless demo match and prints its result.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

tp_ensure_packages "${TP_PACKAGES[@]}"
tp_build release trackpaint
BIN="$ROOT/build/release/src/app/trackpaint"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && "$BIN" play --help >/dev/null 2>&1; then
  exec "$BIN" play "$@"
fi
exec "$BIN" demo "$@"
