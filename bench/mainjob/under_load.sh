#!/usr/bin/env bash
# Runs a command pinned to CORES beside BUSY busy-looping processes pinned to the same cores, so
# that a figure is measured at a known load: the loops start first and the command waits until
# the one-minute load average has reached BUSY (at most two minutes); the loops end with it.
#   bench/mainjob/under_load.sh BUSY CORES command [args...]
#   e.g. bench/mainjob/under_load.sh 20 2-7 scripts/wine-run.sh --build build build/bench/mainjob/bench_mainjob.exe 1000 10000
set -uo pipefail
[ $# -ge 3 ] || { echo "usage: $0 BUSY CORES command [args...]" >&2; exit 2; }
busy=$1 cores=$2
shift 2
pids=()
stop_loops() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done; }
trap stop_loops EXIT
for ((i = 0; i < busy; ++i)); do
  taskset -c "$cores" sh -c 'while :; do :; done' &
  pids+=($!)
done
for ((waited = 0; waited < 120; waited += 5)); do
  awk -v b="$busy" '{ exit !($1 >= b) }' /proc/loadavg && break
  sleep 5
done
echo "$busy busy loops on cores $cores; load $(cut -d' ' -f1-3 /proc/loadavg)"
taskset -c "$cores" "$@"
