#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz, clang with AddressSanitizer and UBSan) and runs them.
#   scripts/fuzz.sh short [SECONDS]   every target in turn for SECONDS (default 8), after replaying
#                                     every kept regression input; stops at the first finding
#   scripts/fuzz.sh long [MINUTES]    every target at once, one core each, for MINUTES (default 30);
#                                     findings are collected and the run goes on
# Working corpora, findings and logs stay under build/fuzz/ (not in git). See docs/fuzzing.md.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

mode="${1:-short}"
TARGETS=(level game match hud font prefs taps)

tp_ensure_packages "${TP_PACKAGES[@]}" "${TP_FUZZ_PACKAGES[@]}"
# TP_FUZZ_BUILD_DIR builds elsewhere than build/fuzz, e.g. while a long run still uses its binaries.
if [ -n "${TP_FUZZ_BUILD_DIR:-}" ]; then
  cd "$ROOT"
  [ -f "$TP_FUZZ_BUILD_DIR/CMakeCache.txt" ] || cmake -S "$ROOT" -B "$TP_FUZZ_BUILD_DIR" --preset fuzz
  cmake --build "$TP_FUZZ_BUILD_DIR" -j "$(tp_jobs)"
  BUILD="$TP_FUZZ_BUILD_DIR"
else
  tp_build fuzz
  BUILD="$ROOT/build/fuzz"
fi
cd "$ROOT"
BIN="$BUILD/tests/fuzz"
WORK="$BUILD/run"
KEPT="$ROOT/tests/fuzz/corpus"
mkdir -p "$WORK"

# Seeds: the shipped content and the test fixtures, taken as they stand today, plus the small
# inputs kept in tests/fuzz/corpus/<target>.
seed() {
  local t="$1" dir="$WORK/seeds-$mode/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  case "$t" in
    level) cp content/levels/*.json tests/fixtures/levels/*.json "$dir/" ;;
    game) cp content/game.json "$dir/game.json"; cp tests/fixtures/game.json "$dir/fixture-game.json" ;;
    hud) cp content/hud.json "$dir/hud.json"; cp tests/fixtures/hud.json "$dir/fixture-hud.json" ;;
    match)
      # A match input is a head of presses and the level file after it: every level with no
      # presses, and the kept heads (the solver's best placement, a few random presses) in
      # front of today's file of their level.
      local zeros="$WORK/match-no-presses.head" f h
      head -c 247 /dev/zero >"$zeros"
      for f in content/levels/*.json tests/fixtures/levels/*.json; do
        cat "$zeros" "$f" >"$dir/$(basename "$(dirname "$f")")-$(basename "$f" .json).bin"
      done
      for h in "$KEPT/match"/*.head; do
        f="content/levels/$(basename "$h" | cut -d. -f1).json"
        if [ -f "$f" ]; then cat "$h" "$f" >"$dir/$(basename "$h" .head).bin"; fi
      done
      echo "$dir"
      return 0
      ;;
  esac
  if [ -d "$KEPT/$t" ]; then cp "$KEPT/$t"/* "$dir/"; fi
  echo "$dir"
}

# A libFuzzer dictionary: the font file's tags and numbers for the font, for the JSON targets the
# fixed tokens and every member name of content/.
dict_args() {
  case "$1" in
    level|game|hud|prefs|match) ;;
    font) echo "-dict=$ROOT/tests/fuzz/font.dict"; return 0 ;;
    *) return 0 ;;
  esac
  local dict="$WORK/json.dict"
  if [ ! -f "$dict" ] || [ "$ROOT/tests/fuzz/json.dict" -nt "$dict" ]; then
    python3 - "$ROOT" >"$dict.tmp" <<'PY'
import json, pathlib, sys
root = pathlib.Path(sys.argv[1])
print((root / "tests/fuzz/json.dict").read_text())
names = set()
def walk(v):
    if isinstance(v, dict):
        for k, x in v.items():
            names.add(k)
            walk(x)
    elif isinstance(v, list):
        for x in v:
            walk(x)
for f in sorted((root / "content").rglob("*.json")):
    walk(json.loads(f.read_text()))
for n in sorted(names):
    print(json.dumps(json.dumps(n)))
PY
    mv "$dict.tmp" "$dict"
  fi
  echo "-dict=$dict"
}

# Every input that once crashed a target must now run clean.
replay() {
  local t="$1" dir="$KEPT/regressions/$t"
  [ -d "$dir" ] || return 0
  local files=("$dir"/*)
  [ -e "${files[0]}" ] || return 0
  echo "fuzz_$t: replaying ${#files[@]} regression inputs"
  "$BIN/fuzz_$t" -timeout=10 "${files[@]}" >"$WORK/replay-$t.log" 2>&1 || {
    tail -n 60 "$WORK/replay-$t.log" >&2
    echo "fuzz_$t: a kept regression input fails again (log: $WORK/replay-$t.log)" >&2
    exit 1
  }
}

case "$mode" in
  short)
    seconds="${2:-8}"
    for t in "${TARGETS[@]}"; do
      replay "$t"
      seeds="$(seed "$t")"
      corpus="$(mktemp -d "$WORK/short-$t.XXXXXX")"
      mkdir -p "$WORK/findings/$t"
      echo "fuzz_$t: ${seconds}s"
      if ! "$BIN/fuzz_$t" -max_total_time="$seconds" $(dict_args "$t") -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
            -artifact_prefix="$WORK/findings/$t/" "$corpus" "$seeds" >"$WORK/short-$t.log" 2>&1; then
        tail -n 80 "$WORK/short-$t.log" >&2
        echo "fuzz_$t found a fault; the input is in $WORK/findings/$t/ (keep it in $KEPT/regressions/$t/ once fixed)" >&2
        exit 1
      fi
      grep -E "^stat::(number_of_executed_units|average_exec_per_sec)" "$WORK/short-$t.log" | tr '\n' ' '
      echo
      rm -rf "$corpus"
    done
    ;;
  long)
    minutes="${2:-30}"
    out="$WORK/long"
    mkdir -p "$out"
    pids=()
    for t in "${TARGETS[@]}"; do
      replay "$t"
      seeds="$(seed "$t")"
      mkdir -p "$out/corpus/$t" "$out/findings/$t"
      # One forked worker per target: a finding is saved and the target goes on fuzzing.
      nice -n 10 "$BIN/fuzz_$t" $(dict_args "$t") -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -max_total_time="$((minutes * 60))" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$out/findings/$t/" "$out/corpus/$t" "$seeds" >"$out/$t.log" 2>&1 &
      pids+=($!)
      echo "fuzz_$t: pid $! for ${minutes} min, log $out/$t.log"
    done
    status=0
    for p in "${pids[@]}"; do wait "$p" || status=1; done
    for t in "${TARGETS[@]}"; do
      n=$(find "$out/findings/$t" -type f | wc -l)
      echo "fuzz_$t: $(grep -E '^#[0-9]+: cov' "$out/$t.log" | tail -n 1) findings: $n"
    done
    exit "$status"
    ;;
  *)
    echo "usage: $0 short [SECONDS] | long [MINUTES]" >&2
    exit 2
    ;;
esac
