#!/usr/bin/env bash
# Installs what is missing, builds the game alone (release preset; no tests or benchmarks) and
# runs it.
# Without a display it plays the headless demo match and prints its result.
#   scripts/play.sh --web [--port N] [--host H]
# builds the browser version instead and serves it with `trackpaint serve` (on 127.0.0.1:8080
# unless told otherwise), compressed, and collects its level events into the data folder's
# events.sqlite (trackpaint report reads them).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

if [ "${1:-}" = "--web" ]; then
  shift
  port=8080
  host=127.0.0.1
  while [ $# -gt 0 ]; do
    case "$1" in
      --port) port="$2"; shift 2 ;;
      --host) host="$2"; shift 2 ;;
      *) echo "usage: scripts/play.sh --web [--port N] [--host H]" >&2; exit 2 ;;
    esac
  done
  tp_ensure_packages "${TP_PACKAGES[@]}" "${TP_WEB_PACKAGES[@]}"
  tp_build web trackpaint_site
  tp_build release trackpaint
  echo "trackpaint: open http://$host:$port/ in a browser (Ctrl+C stops the server)"
  if [ "$host" != 127.0.0.1 ] && [ "$host" != localhost ]; then
    echo "trackpaint: over plain HTTP on a network address the game plays, but installing it"
    echo "  and playing offline need HTTPS or localhost: browsers allow service workers only there."
    [ "$host" = 0.0.0.0 ] && echo "  From a phone on the same network open http://<this machine's address>:$port/"
  fi
  exec "$ROOT/build/release/src/app/trackpaint" serve --site "$ROOT/build/web/site" --host "$host" \
    --port "$port"
fi

tp_ensure_packages "${TP_PACKAGES[@]}"
tp_build release trackpaint
BIN="$ROOT/build/release/src/app/trackpaint"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && "$BIN" play --help >/dev/null 2>&1; then
  exec "$BIN" play "$@"
fi
exec "$BIN" demo "$@"
