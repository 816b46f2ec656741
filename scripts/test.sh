#!/usr/bin/env bash
# Installs what is missing, checks the sources' formatting, builds the dev preset (sanitizers on) and runs every test, runs the
# checks that need a release build and a short run of the fuzz targets, then builds the browser
# version and runs the suite again as WebAssembly under Node.
# TP_SKIP_WEB=1 skips the browser part, for quick native runs; TP_SKIP_FUZZ=1 the fuzz targets.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

tp_ensure_packages "${TP_PACKAGES[@]}"
"$ROOT/scripts/format.sh" --check
tp_build dev
cd "$ROOT"
# The database tests run against a real PostgreSQL: a cluster of their own, gone at the end.
tp_start_test_cluster
trap tp_stop_test_cluster EXIT
ctest --preset dev -j "$(tp_jobs)"

# Checks that need an optimised build (one release build for all of them): the soak, which fails
# when peak RSS after its last match exceeds that after its first 100 by more than 1 MB (figures
# the sanitizers' quarantine would distort).
tp_build release
cd "$ROOT"
# No frame of a match allocates after its set-up, headless or drawn: every level, every heap call.
build/release/bench/trackpaint_alloc_proof
TP_SOAK_MATCHES=2000 build/release/tests/trackpaint_tests --gtest_filter='Soak.*'
# Every shipped level replayed against its record, the staircase, and the generator's bytes
# (its stored files are also compared under WebAssembly below).
build/release/tests/trackpaint_tests --gtest_filter='*LevelFairness*:LevelGenerator.*'
# The sweeps over all content, every stress level and hundreds of kills: the sanitizer build
# above ran a sample of each (tests/support/Sweep.h), the optimised one runs them whole.
TP_SWEEPS='AnalyticsClientKill|PreferenceStoreKill|EncounterPass\.|VisualsOff\.|ContentLevels\.'
TP_SWEEPS+='|GameView\.EveryContentLevel|StressLevels\.|RequiredMembers\.'
ctest --test-dir build/release -j "$(tp_jobs)" --output-on-failure -R "$TP_SWEEPS"

# The libFuzzer targets (clang): kept regression inputs, then a few seconds of each target.
if [ "${TP_SKIP_FUZZ:-0}" = 1 ]; then
  echo "TP_SKIP_FUZZ=1: the fuzz targets were skipped"
else
  "$ROOT/scripts/fuzz.sh" short
fi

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
