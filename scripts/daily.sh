#!/usr/bin/env bash
# Makes the shipped daily list, content/daily.json: the first COUNT levels the generator keeps
# from content/generator.json and seed SEED, by the rules every made level is kept by, written as
# seeds with their solver records (the game makes each level again when it is played); no level
# file is left behind. The list's epoch and comment stay. Then checks the content.
#   scripts/daily.sh [--jobs J] [--count N]
# About 19 CPU-seconds per kept level (docs/progress.md has the figures).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

JOBS=6
# The daily levels' own seeds, apart from the sequence's runs (seeds 1 to 3): the first run keeps
# what its candidate budget allows, each next seed adds levels that copy none kept before, until
# the list holds at least COUNT. The N-th seed after the first asks for N times the levels
# missing: its budget grows with that, as fewer of each next seed's candidates are kept.
FIRST_SEED=2027
COUNT=365
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) JOBS="$2"; shift 2 ;;
    --count) COUNT="$2"; shift 2 ;;
    *) echo "usage: scripts/daily.sh [--jobs J] [--count N]" >&2; exit 2 ;;
  esac
done

tp_ensure_packages "${TP_PACKAGES[@]}"
tp_build release trackpaint
BIN="$ROOT/build/release/src/app/trackpaint"

listed() { python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["levels"]))' content/daily.json; }
seed=$FIRST_SEED
append=()
have=0
while [ "$have" -lt "$COUNT" ]; do
  # Exit code 1: the budget ran out first; what was kept is in the list all the same.
  rc=0
  ask=$(((COUNT - have) * (seed == FIRST_SEED ? 1 : seed - FIRST_SEED)))
  "$BIN" generate --recipe content/generator.json --content "$ROOT/content" --seed "$seed" \
    --count "$ask" --daily content/daily.json "${append[@]}" --jobs "$JOBS" --quiet || rc=$?
  [ "$rc" -le 1 ] || exit "$rc"
  have=$(listed)
  append=(--append)
  seed=$((seed + 1))
done
"$BIN" check --content "$ROOT/content" > /dev/null
