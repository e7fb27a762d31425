#!/usr/bin/env bash
# Runs a command pinned to CORES at a load of about LOAD: busy-looping processes pinned to the
# same cores make up what the machine's one-minute load average lacks of LOAD when it starts, and
# the command waits until the average has come within one of LOAD (at most two minutes); the
# loops end with it. The benchmark prints the load it ran under beside its figures.
#   bench/mainjob/under_load.sh LOAD CORES command [args...]
#   e.g. bench/mainjob/under_load.sh 20 2-7 scripts/wine-run.sh --build build build/bench/mainjob/bench_mainjob.exe 1000 10000
set -uo pipefail
[ $# -ge 3 ] || { echo "usage: $0 LOAD CORES command [args...]" >&2; exit 2; }
load=$1 cores=$2
shift 2
busy=$(awk -v l="$load" '{ n = int(l - $1 + 0.5); print (n > 0 ? n : 0) }' /proc/loadavg)
pids=()
stop_loops() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done; }
trap stop_loops EXIT
for ((i = 0; i < busy; ++i)); do
  taskset -c "$cores" sh -c 'while :; do :; done' &
  pids+=($!)
done
for ((waited = 0; waited < 120; waited += 5)); do
  awk -v l="$load" '{ exit !($1 >= l - 1) }' /proc/loadavg && break
  sleep 5
done
echo "$busy busy loops on cores $cores; load $(cut -d' ' -f1-3 /proc/loadavg)"
taskset -c "$cores" "$@"
