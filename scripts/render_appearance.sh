#!/usr/bin/env bash
# Makes docs/appearance.png: a real textured 3DS scene converted to glTF
# binary by the previous release (left) and by this build (right), drawn by
# three.js in headless Chromium.
#
#   scripts/render_appearance.sh [this-zorvex [previous-zorvex]]
#
# this-zorvex defaults to build/zorvex; previous-zorvex to $PREVIOUS_ZORVEX,
# else the release before appearance (commit 9865862) is built in a scratch
# worktree. Needs chromium, python3 and `npm ci` in tests/readers/node.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
current=$(realpath "${1:-build/zorvex}")
previous=${2:-${PREVIOUS_ZORVEX:-}}
scene=${APPEARANCE_SCENE:-tests/fixtures/scenes/cube_hierarchy}
model=${APPEARANCE_MODEL:-cube_hierarchy.3ds}

work=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  if [ -d "$work/previous-src" ]; then git worktree remove --force "$work/previous-src" >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "$previous" ]; then
  git worktree add --detach "$work/previous-src" 9865862 >/dev/null
  cmake -S "$work/previous-src" -B "$work/previous-build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVEX_TESTS=OFF >/dev/null
  cmake --build "$work/previous-build" --target zorvex >/dev/null
  previous="$work/previous-build/zorvex"
fi
previous=$(realpath "$previous")

# The page, three.js and both conversions in one folder the server shows.
site="$work/site"
mkdir -p "$site/previous" "$site/current"
cp scripts/render/appearance.html "$site/"
ln -s "$root/tests/readers/node/node_modules" "$site/node_modules"
cp "$scene"/* "$site/previous/"
cp "$scene"/* "$site/current/"
(cd "$site/previous" && "$previous" "$model" /i1 /o15 >/dev/null 2>&1)
(cd "$site/current" && "$current" "$model" /i1 /o15 >/dev/null 2>&1)
glb=${model%.*}.glb
test -s "$site/previous/$glb" && test -s "$site/current/$glb"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" >/dev/null 2>&1 &
server_pid=$!
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/appearance.html')" 2>/dev/null && break
  sleep 0.1
done

left=$(python3 -c 'import urllib.parse; print(urllib.parse.quote("previous release: one grey cube"))')
right=$(python3 -c 'import urllib.parse; print(urllib.parse.quote("this build: colours, texture, all eight instances"))')
url="http://127.0.0.1:$port/appearance.html?left=previous/$glb&right=current/$glb&leftLabel=$left&rightLabel=$right"
mkdir -p docs
chromium --headless --no-sandbox --disable-gpu --enable-unsafe-swiftshader --use-angle=swiftshader \
  --disable-background-networking --disable-component-update --disable-sync --no-first-run \
  --user-data-dir="$work/chromium" --hide-scrollbars --window-size=960,430 --virtual-time-budget=20000 \
  --screenshot="$root/docs/appearance.png" "$url" >"$work/chromium.log" 2>&1 || { cat "$work/chromium.log" >&2; exit 1; }
# The page sets its title once both panes are drawn.
chromium --headless --no-sandbox --disable-gpu --enable-unsafe-swiftshader --use-angle=swiftshader \
  --disable-background-networking --disable-component-update --disable-sync --no-first-run \
  --user-data-dir="$work/chromium" --virtual-time-budget=20000 --dump-dom "$url" 2>/dev/null | grep -q "<title>done</title>" || { echo "the page did not draw both panes" >&2; exit 1; }
echo "docs/appearance.png: $model from $scene, previous release left, this build right"
