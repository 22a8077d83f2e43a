#!/usr/bin/env bash
# Times zorvex on generated torus models: seconds and peak memory per run.
# Usage: bench/run.sh [build-dir] [triangle counts...]   (default: build 100000 1000000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(100000 1000000)
cmake --build "$build" --target zorvex zorvex_make_model >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
zorvex=$(realpath "$build/zorvex")
printf '%-10s %-8s %10s %12s\n' triangles options seconds peak_MiB
for n in "${sizes[@]}"; do
  "$build/bench/zorvex_make_model" "$n" "$work/m$n.raw"
  for opts in "/o0" "/o1" "/o2" "/o2 /u"; do
    (cd "$work" && /usr/bin/time -f '%e %M' -o time.txt "$zorvex" "m$n.raw" $opts >/dev/null 2>&1)
    read -r seconds kib < "$work/time.txt"
    printf '%-10s %-8s %10s %12d\n' "$n" "$opts" "$seconds" $((kib / 1024))
  done
  rm -f "$work"/m"$n".* "$work"/'$$$.raw'
done
