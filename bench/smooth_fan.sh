#!/usr/bin/env bash
# Smoothing around one crowded vertex: a fan of N triangles around one point,
# flat and zigzag (neighbours about 100 degrees apart, beyond the default
# smoothing angle), and one OBJ polygon of P corners, which ear clipping turns
# into such a fan. Each is converted with /o0 (no smoothing) and with the
# smoothed outputs; the table gives CPU seconds (user + system, best of the
# rounds) and the ratio to /o0 of the same file.
# Usage: bench/smooth_fan.sh [build-dir] [N] [P] [rounds]   (default: build 1000000 125000 3)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
fan=${2:-1000000}
corners=${3:-125000}
rounds=${4:-3}
cmake --build "$build" --target zorvex >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
zorvex=$(realpath "$build/zorvex")
python3 bench/make_fan.py flat "$fan" "$work/flat.raw"
python3 bench/make_fan.py zigzag "$fan" "$work/zigzag.raw"
python3 bench/make_fan.py polygon "$corners" "$work/polygon.obj"
printf '%-12s %-5s %8s %8s\n' model type cpu_s vs_o0
for model in flat.raw zigzag.raw polygon.obj; do
  input=()
  [ "${model##*.}" = obj ] && input=(/i3)
  base=
  for type in /o0 /o2 /o13 /o15 /o16; do
    best=
    for _ in $(seq "$rounds"); do
      (cd "$work" && /usr/bin/time -f '%U %S' -o time.txt "$zorvex" "$model" "${input[@]}" "$type" >/dev/null 2>&1) || true
      read -r user sys < "$work/time.txt"
      seconds=$(echo "$user + $sys" | bc)
      if [ -z "$best" ] || [ "$(echo "$seconds < $best" | bc)" = 1 ]; then best=$seconds; fi
    done
    [ -z "$base" ] && base=$best
    printf '%-12s %-5s %8s %8s\n' "$model" "$type" "$best" "$(echo "scale=2; $best / $base" | bc)"
  done
done
