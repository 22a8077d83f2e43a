#!/usr/bin/env bash
# Renders every object declared in a POV-Ray include file to a PNG.
# Usage: povray_render.sh file.inc out.png [width height]
# The scene frames the objects by their extent, so any model fits; povray's
# exit status tells whether the include parsed. Images the include names are
# found relative to its folder, as a scene beside it would find them.
set -euo pipefail
inc=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
png=$2
width=${3:-160}
height=${4:-120}
names=$(sed -n 's/^#declare \([A-Za-z_][A-Za-z0-9_]*\) = .*/\1/p' "$inc")
[ -n "$names" ] || { echo "no declared object in $inc" >&2; exit 1; }
scene=$(mktemp --suffix=.pov)
trap 'rm -f "$scene"' EXIT
{
  echo "#version 3.7;"
  echo "global_settings { assumed_gamma 1.0 }"
  echo "#include \"$inc\""
  echo "#declare Model = union {"
  for n in $names; do echo "  object { $n }"; done
  echo "  pigment { rgb <1, 0.9, 0.7> } finish { ambient 0.2 diffuse 0.8 }"
  echo "}"
  echo "#declare Lo = min_extent(Model);"
  echo "#declare Hi = max_extent(Model);"
  echo "#declare Centre = (Lo + Hi) / 2;"
  echo "#declare Size = max(vlength(Hi - Lo), 1e-3);"
  echo "background { rgb 0 }"
  echo "camera { location Centre + <0.6, 0.8, -1.2> * Size look_at Centre angle 50 }"
  echo "light_source { Centre + <1, 2, -3> * Size rgb 1 }"
  echo "object { Model }"
} >"$scene"
povray -D +I"$scene" +L"$(dirname "$inc")" +O"$png" +FN +W"$width" +H"$height" +A0.2 -V -GA 2>/dev/null
