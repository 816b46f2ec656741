#!/usr/bin/env bash
# Plants each fault of this folder, one at a time, in a scratch copy of the tree, rebuilds, runs
# the test suite and says whether a test failed ("caught") or the suite stayed green ("MISSED").
# Not part of CI: run it after changing a rule or its tests, to see the tests still guard it.
#
#   tests/faults/run.sh                 every fault
#   tests/faults/run.sh NAME...         only these (file names without .patch)
#   KEEP=1 tests/faults/run.sh          keep the scratch copy and its logs
#
# A patch's first line may say which tests to run, to save time: "Tests: CTEST_REGEX".
# Without it the whole suite runs. Exit status 0 when every fault planted was caught.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
JOBS="${JOBS:-$(( $(nproc 2>/dev/null || echo 2) > 8 ? 8 : $(nproc 2>/dev/null || echo 2) ))}"

SCRATCH="$(mktemp -d "${TMPDIR:-/tmp}/trackpaint-faults.XXXXXX")"
# The database tests need a PostgreSQL cluster: a throwaway one as scripts/test.sh makes, unless
# the caller gives one (TP_PG_HOST).
source "$ROOT/scripts/common.sh"
[ -n "${TP_PG_HOST:-}" ] || tp_start_test_cluster >/dev/null
cleanup() {
  tp_stop_test_cluster
  [ -n "${KEEP:-}" ] && echo "scratch copy kept in $SCRATCH" || rm -rf "$SCRATCH"
}
trap cleanup EXIT

# The tree as it is now (tracked and new files, not the build folders), without the faults.
( cd "$ROOT" && git ls-files --cached --others --exclude-standard -z ) |
  ( cd "$ROOT" && xargs -0 cp -a --parents -t "$SCRATCH" )
SRC="$SCRATCH"
BUILD="$SCRATCH/build"
export TMPDIR="$SCRATCH/tmp"
mkdir -p "$TMPDIR" "$SCRATCH/logs"

# An optimised build without sanitizers: a planted fault must fail a test, not a sanitizer.
# -O1: quick to rebuild after each patch, and quick enough to run.
cmake -S "$SRC" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DTP_SANITIZE=OFF \
  -DTP_BUILD_BENCH=OFF >"$SCRATCH/logs/configure.log"
build() { cmake --build "$BUILD" -j "$JOBS" --target trackpaint_tests trackpaint >"$1" 2>&1; }
suite() {  # $1 log, $2 ctest name regex (may be empty: every test)
  local filter=(); [ -n "${2:-}" ] && filter=(-R "$2")
  ctest --test-dir "$BUILD" -j "$JOBS" "${filter[@]}" >"$1" 2>&1
}

echo "building the scratch copy in $SCRATCH"
build "$SCRATCH/logs/build.log" || { echo "the unchanged tree does not build"; exit 2; }
suite "$SCRATCH/logs/baseline.log" "" || { echo "the unchanged tree fails its tests"; tail -30 "$SCRATCH/logs/baseline.log"; exit 2; }

# The copies in the scratch tree, so editing the patches meanwhile changes nothing of this run.
FAULTS="$SRC/tests/faults"
if [ "$#" -gt 0 ]; then
  patches=(); for n in "$@"; do patches+=("$FAULTS/${n%.patch}.patch"); done
else
  mapfile -t patches < <(ls "$FAULTS"/*.patch | sort)
fi

caught=(); missed=(); broken=()
for patch in "${patches[@]}"; do
  name="$(basename "$patch" .patch)"
  if [ ! -f "$patch" ]; then broken+=("$name (no such patch)"); echo "?? $name: no such patch"; continue; fi
  filter="$(sed -n '1s/^Tests: *//p' "$patch")"
  if ! ( cd "$SRC" && patch -p1 -s --dry-run <"$patch" >/dev/null ); then
    broken+=("$name (does not apply)"); echo "?? $name: does not apply"; continue
  fi
  ( cd "$SRC" && patch -p1 -s <"$patch" )
  if ! build "$SCRATCH/logs/$name.build.log"; then
    broken+=("$name (does not build)"); echo "?? $name: does not build"
  elif suite "$SCRATCH/logs/$name.log" "$filter"; then
    missed+=("$name"); echo "MISSED $name"
  else
    failed="$(sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\).*/\1/p' "$SCRATCH/logs/$name.log" | sort -u | head -4 | paste -sd' ')"
    caught+=("$name"); echo "caught $name: ${failed:-the run failed}"
  fi
  ( cd "$SRC" && patch -p1 -s -R <"$patch" )
done
build "$SCRATCH/logs/final.log" || true

echo
echo "${#caught[@]} caught, ${#missed[@]} missed, ${#broken[@]} not planted"
for n in "${missed[@]:+${missed[@]}}"; do echo "  missed: $n"; done
for n in "${broken[@]:+${broken[@]}}"; do echo "  not planted: $n"; done
[ "${#missed[@]}" -eq 0 ] && [ "${#broken[@]}" -eq 0 ]
