#!/usr/bin/env bash
# Shared by play.sh and test.sh: package checks and the build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian packages the native build and its tests need (`serve` and `report`: an HTTP library,
# SQLite, PostgreSQL's client library and, for the tests, its server; brotli for the web build's
# precompressed files).
TP_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libglm-dev nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libglfw3-dev libgles-dev libegl-dev libstb-dev fonts-dejavu-core libopenal-dev
  libegl-mesa0 libgl1-mesa-dri
  xvfb xauth
  python3 python3-jsonschema
  clang-format
  libcpp-httplib-dev zlib1g-dev libsqlite3-dev libpq-dev postgresql brotli
)

# The libFuzzer targets (scripts/fuzz.sh): Debian's clang with its sanitizer and fuzzer runtimes.
TP_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# What the browser build, its wasm tests and the browser test need on top: Debian's emscripten
# (with its own clang, lld and binaryen), fonttools for the font subsets, Chromium for the
# browser test and Node with npm for Playwright.
TP_WEB_PACKAGES=(emscripten fonttools python3 chromium nodejs)
# Node from elsewhere may bring its own npm; Debian's npm comes as a package of its own.
command -v npm >/dev/null 2>&1 || TP_WEB_PACKAGES+=(npm)

tp_missing_packages() {
  local missing=()
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

# Installs whatever of the given packages is missing; apt-get update runs only then.
tp_ensure_packages() {
  local missing
  missing="$(tp_missing_packages "$@")"
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "trackpaint needs these Debian packages:" >&2
    echo "  sudo apt-get install -y $missing" >&2
    exit 1
  fi
  echo "Installing: $missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
}

tp_jobs() { nproc 2>/dev/null || echo 2; }

# Configures (once) and builds a preset: every target, or only the targets named after it
# (the game alone needs no tests or benchmarks).
tp_build() {
  local preset="$1"
  shift
  cd "$ROOT"
  # emscripten's JS tools need modules Debian keeps where this Node does not look by default.
  if [ "$preset" = web ]; then export NODE_PATH=/usr/share/nodejs; fi
  if [ ! -f "build/$preset/CMakeCache.txt" ]; then
    cmake --preset "$preset"
  fi
  local targets=()
  [ "$#" -gt 0 ] && targets=(--target "$@")
  cmake --build --preset "$preset" -j "$(tp_jobs)" "${targets[@]}"
}

# A throwaway PostgreSQL cluster for the tests: made with initdb in a fresh folder, listening
# only on a socket in that folder (0700, no TCP), with a random password that only the password
# file the tests read holds. As root it runs as the postgres user (initdb refuses root). Sets
# TP_PG_HOST, TP_PG_USER and PGPASSFILE; tp_stop_test_cluster removes it all.
tp_start_test_cluster() {
  local bin
  bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
  if [ -z "$bin" ]; then
    echo "no PostgreSQL server found (Debian's postgresql package)" >&2
    return 1
  fi
  TP_PG_ROOT="$(mktemp -d "${TMPDIR:-/tmp}/trackpaint-pg-XXXXXX")"
  local as=()
  if [ "$(id -u)" -eq 0 ]; then
    as=(runuser -u postgres --)
    chown postgres: "$TP_PG_ROOT"
  fi
  chmod 0700 "$TP_PG_ROOT"
  local password
  password="$(head -c 18 /dev/urandom | base64 | tr -d '/+=')"
  (umask 077 && printf '%s\n' "$password" > "$TP_PG_ROOT/pwfile")
  [ "$(id -u)" -eq 0 ] && chown postgres: "$TP_PG_ROOT/pwfile"
  TP_PG_USER=trackpaint
  TP_PG_HOST="$TP_PG_ROOT"
  PGPASSFILE="$(mktemp "${TMPDIR:-/tmp}/trackpaint-pgpass-XXXXXX")"
  chmod 0600 "$PGPASSFILE"
  printf '*:*:*:%s:%s\n' "$TP_PG_USER" "$password" > "$PGPASSFILE"
  export TP_PG_HOST TP_PG_USER PGPASSFILE
  "${as[@]}" "$bin/initdb" -D "$TP_PG_ROOT/data" -U "$TP_PG_USER" --pwfile="$TP_PG_ROOT/pwfile" \
    --auth=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$TP_PG_ROOT/initdb.log" 2>&1 ||
    { cat "$TP_PG_ROOT/initdb.log" >&2; return 1; }
  rm -f "$TP_PG_ROOT/pwfile"
  "${as[@]}" "$bin/pg_ctl" -D "$TP_PG_ROOT/data" -l "$TP_PG_ROOT/server.log" -w \
    -o "-c listen_addresses='' -k $TP_PG_ROOT -c max_connections=200" start >/dev/null ||
    { cat "$TP_PG_ROOT/server.log" >&2; return 1; }
  TP_PG_CTL=("${as[@]}" "$bin/pg_ctl" -D "$TP_PG_ROOT/data")
  echo "PostgreSQL test cluster on the socket in $TP_PG_ROOT"
}

tp_stop_test_cluster() {
  [ -n "${TP_PG_ROOT:-}" ] || return 0
  "${TP_PG_CTL[@]}" -m fast stop >/dev/null 2>&1 || true
  rm -rf "$TP_PG_ROOT" "$PGPASSFILE"
  TP_PG_ROOT=
}
