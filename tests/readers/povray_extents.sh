#!/usr/bin/env bash
# Prints the extent POV-Ray gives every object declared in an include file,
# one "extent NAME minx miny minz maxx maxy maxz" record per object, in
# declaration order. POV-Ray wraps long debug lines, so read it as words.
# Usage: povray_extents.sh file.inc
set -euo pipefail
inc=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
names=$(sed -n 's/^#declare \([A-Za-z_][A-Za-z0-9_]*\) = .*/\1/p' "$inc")
[ -n "$names" ] || { echo "no declared object in $inc" >&2; exit 1; }
# POV-Ray writes stream files only beside its image output, so it runs in a
# folder of its own.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  echo "#version 3.7;"
  echo "global_settings { assumed_gamma 1.0 }"
  echo "#include \"$inc\""
  for n in $names; do
    echo "#debug concat(\"extent $n \", vstr(3, min_extent($n), \" \", 0, 6), \" \", vstr(3, max_extent($n), \" \", 0, 6), \"\\n\")"
  done
  echo "camera { location <0, 0, -10> look_at 0 }"
} >"$work/extents.pov"
cd "$work"
povray +Iextents.pov -F +W1 +H1 -D -GA +GDextents.txt >povray.log 2>&1 || { cat povray.log >&2; exit 1; }
cat extents.txt
