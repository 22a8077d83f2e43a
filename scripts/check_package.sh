#!/usr/bin/env bash
# Builds the Debian package of zorvex, unpacks it into a scratch root as dpkg
# would install it, and runs the installed program: --version, its man page,
# and one conversion of the sample.
# Usage: scripts/check_package.sh [build-dir]   (default: build-deb)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-deb}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVEX_TESTS=OFF -DZORVEX_BENCH=OFF >/dev/null
cmake --build "$build" >/dev/null
rm -f "$build"/zorvex_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/zorvex_*.deb)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg -x "$deb" "$work/root"
installed="$work/root/usr/bin/zorvex"
test -x "$installed"
test -s "$work/root/usr/share/man/man1/zorvex.1"
version=$("$installed" --version)
case "$version" in
  "Zorvex Format Version 1.4 "*) ;;
  *) echo "unexpected --version: $version" >&2; exit 1 ;;
esac
cp "$root/examples/chess.raw" "$work/"
(cd "$work" && "$installed" --quiet chess.raw /o15)
test -s "$work/chess.glb"
head -c 4 "$work/chess.glb" | grep -q glTF
echo "package $(basename "$deb"): installed zorvex --version and a conversion work"
