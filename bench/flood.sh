#!/usr/bin/env bash
# Times zorvex on a model whose points all fall into one vertex bucket against
# a model of the same size with ordinary points: CPU seconds (user + system)
# and peak memory, best of 3 runs each, and the flood's ratio to the control.
# Usage: bench/flood.sh [build-dir] [points] [output type]
#        (default: build 524288 2, that is 2^19 points)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
points=${2:-524288}
type=${3:-2}
cmake --build "$build" --target zorvex zorvex_make_flood >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
zorvex=$(realpath "$build/zorvex")
"$build/bench/zorvex_make_flood" "$points" "$work/flood.raw"
"$build/bench/zorvex_make_flood" "$points" "$work/control.raw" control
printf '%-8s %8s %10s %10s %10s\n' model points cpu_s peak_MiB bytes_in
declare -A cpu mem
for model in flood control; do
  best=
  peak=
  for _ in 1 2 3; do
    (cd "$work" && /usr/bin/time -f '%U %S %M' -o time.txt "$zorvex" "$model.raw" "/o$type" >/dev/null 2>&1)
    read -r user sys kib < "$work/time.txt"
    seconds=$(echo "$user + $sys" | bc)
    if [ -z "$best" ] || [ "$(echo "$seconds < $best" | bc)" = 1 ]; then best=$seconds; fi
    if [ -z "$peak" ] || [ "$kib" -lt "$peak" ]; then peak=$kib; fi
  done
  cpu[$model]=$best
  mem[$model]=$peak
  printf '%-8s %8d %10s %10d %10d\n' "$model" "$points" "$best" $((peak / 1024)) "$(stat -c %s "$work/$model.raw")"
done
printf 'flood / control: cpu %s, memory %s\n' \
  "$(echo "scale=2; ${cpu[flood]} / ${cpu[control]}" | bc)" "$(echo "scale=2; ${mem[flood]} / ${mem[control]}" | bc)"
