#!/usr/bin/env bash
# The collector's load figures of docs/performance.md: offered rates of 500, 2,000 and 8,000
# events/s for 30 s each (TP_LOAD_SECONDS to change), 4,000 simulated installs, 5% resends, into
# SQLite and into PostgreSQL (a throwaway cluster, a fresh database per run); the server on cores
# 4-7, the clients on cores 0-3 (TP_SERVER_CPUS, TP_CLIENT_CPUS). A benchmark, not a CI step.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
tp_ensure_packages "${TP_PACKAGES[@]}"
tp_build release trackpaint trackpaint_collect_load
seconds="${TP_LOAD_SECONDS:-30}"
server_cpus="${TP_SERVER_CPUS:-4-7}"
client_cpus="${TP_CLIENT_CPUS:-0-3}"
bin="$ROOT/build/release"
tp_start_test_cluster
trap tp_stop_test_cluster EXIT
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
run=0
for rate in 500 2000 8000; do
  for db in sqlite postgresql; do
    args=()
    if [ "$db" = postgresql ]; then
      run=$((run + 1))
      psql -q "postgresql:///postgres?host=$TP_PG_HOST&user=$TP_PG_USER" -c "CREATE DATABASE load_$run"
      args=(--db "postgresql:///load_$run?host=$TP_PG_HOST&user=$TP_PG_USER")
    fi
    taskset -c "$client_cpus" "$bin/bench/trackpaint_collect_load" --trackpaint "$bin/src/app/trackpaint" \
      --server-cpus "$server_cpus" --rate "$rate" --seconds "$seconds" --installs 4000 "${args[@]}" || true
  done
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
