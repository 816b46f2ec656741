#!/usr/bin/env bash
# Makes the whole shipped sequence from scratch: the generated levels (content/levels/gen, from
# content/generator.json and seed 1), the records of every level, the order of game.json's
# levels and randLevels (trackpaint order), then docs/levels.md (scripts/levels.sh).
#   scripts/sequence.sh [--jobs J]
# About 95 CPU minutes: 38 minutes on 8 jobs of a busy 13-core machine (docs/generator.md has the figures).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

JOBS=8
# Levels kept from each seed: the shipped set is the first SEED1 of seed 1, the first SEED2 of
# seed 2 and the first SEED3 of seed 3 (a run keeps the same first levels whatever its --count).
SEED1=160
SEED2=120
SEED3=240
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) JOBS="$2"; shift 2 ;;
    *) echo "usage: scripts/sequence.sh [--jobs J]" >&2; exit 2 ;;
  esac
done

tp_ensure_packages "${TP_PACKAGES[@]}"
tp_build release trackpaint
BIN="$ROOT/build/release/src/app/trackpaint"

# The lists name only authored levels while the made ones are made again.
mapfile -t AUTHORED < <(cd content && ls levels/*.json)
python3 - "${AUTHORED[@]}" <<'PY'
import re, sys
path = "content/game.json"
text = open(path).read()
files = ",".join('\n    "%s"' % f for f in sys.argv[1:])
for key in ("levels", "randLevels"):
    text = re.sub(r'\n  "%s": \[[^\]]*\]' % key, '\n  "%s": [%s\n  ]' % (key, files), text, count=1)
open(path, "w").write(text)
PY
rm -rf content/levels/gen
"$BIN" records --content "$ROOT/content" --jobs "$JOBS" --stale --quiet
for run in "1 $SEED1" "2 $SEED2" "3 $SEED3"; do
  set -- $run
  "$BIN" generate --recipe content/generator.json --seed "$1" --count "$2" --out content/levels/gen \
    --jobs "$JOBS" --records content/records.json --against "${AUTHORED[@]}"
done
"$BIN" order --content "$ROOT/content" --jobs "$JOBS"
scripts/levels.sh --jobs "$JOBS"
