#!/usr/bin/env bash
# Times zorvex on a model whose points all fall into one vertex bucket against
# a model of the same size with ordinary points (CPU seconds, best of 3).
# Usage: bench/flood.sh [build-dir] [points]   (default: build 131072)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
points=${2:-131072}
cmake --build "$build" --target zorvex zorvex_make_flood >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
zorvex=$(realpath "$build/zorvex")
"$build/bench/zorvex_make_flood" "$points" "$work/flood.raw"
"$build/bench/zorvex_make_flood" "$points" "$work/control.raw" control
printf '%-8s %8s %10s\n' model points cpu_seconds
for model in flood control; do
  best=
  for _ in 1 2 3; do
    (cd "$work" && /usr/bin/time -f '%U %S' -o time.txt "$zorvex" "$model.raw" /o2 >/dev/null 2>&1)
    read -r user sys < "$work/time.txt"
    seconds=$(echo "$user + $sys" | bc)
    if [ -z "$best" ] || [ "$(echo "$seconds < $best" | bc)" = 1 ]; then best=$seconds; fi
  done
  printf '%-8s %8d %10s\n' "$model" "$points" "$best"
done
