#!/usr/bin/env bash
# Shared by play.sh and test.sh: package checks and the build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian packages the native build and its tests need.
TP_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libglm-dev nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libglfw3-dev libgles-dev libegl-dev libstb-dev fonts-dejavu-core libopenal-dev
  libegl-mesa0 libgl1-mesa-dri
  xvfb xauth
  python3 python3-jsonschema
  clang-format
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
