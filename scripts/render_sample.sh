#!/usr/bin/env bash
# Renders the sample pawn (examples/chess.raw) with POV-Ray from zorvex's own
# output, as wire frame (/o8), blob (/o9) and mesh (/o2) side by side, into
# docs/sample.png. Needs povray (Debian package povray).
# Usage: scripts/render_sample.sh [path/to/zorvex]   (default: build it in build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
zorvex=${1:-}
if [ -z "$zorvex" ]; then
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build" --target zorvex >/dev/null
  zorvex=$root/build/zorvex
fi
zorvex=$(cd "$(dirname "$zorvex")" && pwd)/$(basename "$zorvex")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/chess.raw" "$work/"
cd "$work"
# One include per output type; each run writes chess.inc, so keep it aside.
# The pawn is about 2 units wide, so the default radius of 1 would swallow it.
"$zorvex" chess.raw /o8 /r0.025 >/dev/null && mv chess.inc wire.inc
"$zorvex" chess.raw /o9 /r0.05 >/dev/null && mv chess.inc blob.inc
"$zorvex" chess.raw /o2 >/dev/null && mv chess.inc mesh.inc

# Each include declares base, stem and head; each set is placed right after
# its include, so the next include may declare the same names again.
place() {
  echo "#include \"$1.inc\""
  echo "union { object { base } object { stem } object { head }"
  echo "  rotate <-90, 0, 0> translate <$2, 0, 0>"
  echo "  pigment { rgb $3 } finish { ambient 0.15 diffuse 0.75 specular 0.4 roughness 0.02 } }"
}
{
  echo "#version 3.7;"
  echo "global_settings { assumed_gamma 1.0 }"
  echo "background { rgb <1, 1, 1> }"
  echo "camera { location <0, 2.6, -9.5> look_at <0, 0.8, 0> angle 46 right x * 960 / 400 }"
  echo "light_source { <-6, 10, -12> rgb 1 }"
  echo "light_source { <8, 4, -6> rgb 0.4 shadowless }"
  echo "plane { y, 0 pigment { rgb <0.92, 0.92, 0.9> } finish { ambient 0.6 diffuse 0.3 } }"
  place wire -2.6 "<0.15, 0.3, 0.7>"
  place blob 0 "<0.75, 0.25, 0.15>"
  place mesh 2.6 "<0.85, 0.75, 0.5>"
} >sample.pov
povray -D +Isample.pov +Osample.png +FN +W960 +H400 +A0.1 +R3 -V -GA 2>povray.log || { cat povray.log >&2; exit 1; }
mkdir -p "$root/docs"
cp sample.png "$root/docs/sample.png"
echo "wrote $root/docs/sample.png"
