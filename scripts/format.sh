#!/usr/bin/env bash
# Formats the C++ sources as .clang-format says; with --check, changes nothing and fails when a
# file differs from what clang-format would write (scripts/test.sh runs that).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
tp_ensure_packages clang-format
cd "$ROOT"
mapfile -d '' files < <(find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ "${1:-}" = --check ]; then
  if ! clang-format --dry-run --Werror "${files[@]}"; then
    echo "Some sources are not formatted: run scripts/format.sh" >&2
    exit 1
  fi
  echo "Formatting: ${#files[@]} files as clang-format writes them"
else
  clang-format -i "${files[@]}"
fi
