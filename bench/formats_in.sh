#!/usr/bin/env bash
# Times the OBJ, STL, glTF and PLY readers against the RAW reader on one generated torus
# (bench/make_model.cpp), each converted to output type 2: wall-clock and CPU
# (user + system) seconds, best of three each, and their ratios to RAW. On a
# shared machine the CPU seconds are the steadier figure.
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
# The glTF and binary PLY files are zorvex's own (types 15 and 17) of the same torus.
(cd "$work" && "$zorvex" torus.raw /o15 >/dev/null 2>&1 && "$zorvex" torus.raw /o17 >/dev/null 2>&1)
best() {
  local wall="" cpu=""
  for _ in 1 2 3; do
    (cd "$work" && /usr/bin/time -f '%e %U %S' -o time.txt "$zorvex" "$@" >/dev/null 2>&1)
    local e u s c
    read -r e u s < "$work/time.txt"
    c=$(awk "BEGIN{print $u + $s}")
    if [ -z "$wall" ] || awk "BEGIN{exit !($e < $wall)}"; then wall=$e; fi
    if [ -z "$cpu" ] || awk "BEGIN{exit !($c < $cpu)}"; then cpu=$c; fi
  done
  echo "$wall $cpu"
}
read -r raw_wall raw_cpu <<<"$(best torus.raw /o2)"
printf '%-14s %8s %6s %8s %6s
' input wall ratio cpu ratio
printf '%-14s %8s %6s %8s %6s
' "RAW" "$raw_wall" "1.00" "$raw_cpu" "1.00"
for input in "OBJ:torus.obj /i3" "STL binary:torus.stl /i4" "STL ASCII:torus_ascii.stl /i4" "glTF binary:torus.glb /i5" \
  "PLY binary:torus.ply /i6"; do
  label=${input%%:*}
  # shellcheck disable=SC2086
  read -r wall cpu <<<"$(best ${input#*:} /o2)"
  printf '%-14s %8s %6.2f %8s %6.2f\n' "$label" "$wall" "$(awk "BEGIN{print $wall / $raw_wall}")" "$cpu" \
    "$(awk "BEGIN{print $cpu / $raw_cpu}")"
done
