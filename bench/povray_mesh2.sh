#!/usr/bin/env bash
# POV-Ray reading one big torus as the union include (type 2) and as the
# mesh2 include (type 16): its parse and bounding CPU seconds and peak memory
# per run, the two interleaved.
# Usage: bench/povray_mesh2.sh [build-dir] [triangles] [runs]   (default: build 1000000 5)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
triangles=${2:-1000000}
runs=${3:-5}
cmake --build "$build" --target zorvex zorvex_make_model >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
zorvex=$(realpath "$build/zorvex")
"$build/bench/zorvex_make_model" "$triangles" "$work/torus.raw"
for type in 2 16; do
  mkdir "$work/t$type"
  ln -s ../torus.raw "$work/t$type/torus.raw"
  (cd "$work/t$type" && "$zorvex" torus.raw /o$type >/dev/null 2>&1)
  # "torus" is a POV-Ray keyword, so the object is declared as Ntorus.
  cat >"$work/t$type/scene.pov" <<POV
#version 3.7;
global_settings { assumed_gamma 1.0 }
#include "torus.inc"
camera { location <0, 10, -10> look_at 0 }
light_source { <5, 10, -10> rgb 1 }
object { Ntorus pigment { rgb 1 } }
POV
done
printf '%-6s %-4s %12s %12s %10s %10s\n' type run include_MB parse_cpu_s bound_cpu_s peak_MiB
for run in $(seq "$runs"); do
  for type in 2 16; do
    dir="$work/t$type"
    (cd "$dir" && /usr/bin/time -f '%M' -o peak.txt povray +Iscene.pov +Oscene.png +W32 +H24 -D +FN 2>pov.log)
    parse=$(awk '/Parse Time/{getline; print $5}' "$dir/pov.log")
    bound=$(awk '/Bounding Time/{getline; print $5}' "$dir/pov.log")
    size=$(stat -c %s "$dir/torus.inc")
    printf '%-6s %-4s %12.1f %12s %10s %10d\n' "$type" "$run" "$(echo "$size / 1000000" | bc -l)" "$parse" "$bound" \
      $(($(cat "$dir/peak.txt") / 1024))
  done
done
