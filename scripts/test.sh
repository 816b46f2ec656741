#!/usr/bin/env bash
# Installs what is missing, builds the dev preset (sanitizers on) and runs every test; then
# builds the browser version and runs the suite again as WebAssembly under Node.
# TP_SKIP_WEB=1 skips the browser part, for quick native runs.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

tp_ensure_packages "${TP_PACKAGES[@]}"
tp_build dev
cd "$ROOT"
ctest --preset dev -j "$(tp_jobs)"

if [ "${TP_SKIP_WEB:-0}" = 1 ]; then
  echo "TP_SKIP_WEB=1: the browser build and its tests were skipped"
  exit 0
fi
tp_ensure_packages "${TP_WEB_PACKAGES[@]}"
tp_build web
cd "$ROOT"
ctest --preset web -j "$(tp_jobs)"

# The browser test: Playwright (npm's playwright-core, no browser of its own) drives Debian's
# Chromium through the web build, and the native simulator replays what the browser played.
if [ ! -d "$ROOT/web/node_modules/playwright-core" ]; then
  (cd "$ROOT/web" && npm ci --no-audit --no-fund)
fi
node "$ROOT/web/browser-test.mjs" "$ROOT/build/web/site" "$ROOT/build/dev/src/app/trackpaint" \
  "$ROOT/build/web/browser-test"
