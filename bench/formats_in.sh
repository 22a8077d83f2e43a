#!/usr/bin/env bash
# Times the OBJ and STL readers against the RAW reader on one generated torus
# (bench/make_model.cpp), each converted to output type 2: seconds per run
# (best of three) and the ratio to RAW.
# Usage: bench/formats_in.sh [build-dir] [triangles]   (default: build 1000000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
n=${2:-1000000}
cmake --build "$build" --target zorvex zorvex_make_model zorvex_raw_to_obj_stl >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
zorvex=$(realpath "$build/zorvex")
"$build/bench/zorvex_make_model" "$n" "$work/torus.raw"
"$build/bench/zorvex_raw_to_obj_stl" "$work/torus.raw" "$work/torus.obj" "$work/torus.stl" "$work/torus_ascii.stl"
best() {
  local fastest=""
  for _ in 1 2 3; do
    (cd "$work" && /usr/bin/time -f '%e' -o time.txt "$zorvex" "$@" >/dev/null 2>&1)
    local s
    s=$(cat "$work/time.txt")
    if [ -z "$fastest" ] || awk "BEGIN{exit !($s < $fastest)}"; then fastest=$s; fi
  done
  echo "$fastest"
}
raw=$(best torus.raw /o2)
printf '%-22s %8s %6s\n' input seconds ratio
printf '%-22s %8s %6s\n' "RAW" "$raw" "1.00"
for spec in "OBJ:torus.obj /i3" "STL binary:torus.stl /i4" "STL ASCII:torus_ascii.stl /i4"; do
  label=${spec%%:*}
  # shellcheck disable=SC2086
  s=$(best ${spec#*:} /o2)
  printf '%-22s %8s %6.2f\n' "$label" "$s" "$(awk "BEGIN{print $s / $raw}")"
done
