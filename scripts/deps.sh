#!/usr/bin/env bash
# Installs what building and testing need, from Debian's packages (and the
# npm packages of the reader tests). Does nothing for what is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

build_packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev time libtinyobjloader-dev
  libtinygltf-dev nlohmann-json3-dev)
# libclang-rt: the sanitizer and libFuzzer runtimes of the CI builds (only recommended by clang).
# Real programs that read what zorvex writes, used by the tests.
reader_packages=(povray python3-pivy view3dscene assimp-utils lib3ds-dev)
# GNU parallel runs the README's several-machine example in the tests.
reader_packages+=(parallel)

wanted=("${build_packages[@]}")
if [ "${1:-}" != "--build-only" ]; then wanted+=("${reader_packages[@]}"); fi

missing=()
for p in "${wanted[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
# Node.js may come from elsewhere than Debian, with its own npm.
if [ "${1:-}" != "--build-only" ] && ! command -v npm >/dev/null 2>&1; then missing+=(nodejs npm); fi
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Again whenever the lock file is newer than what npm last installed from it,
# so packages added to it reach an existing checkout.
node_dir=tests/readers/node
if [ "${1:-}" != "--build-only" ] && [ -f $node_dir/package.json ] &&
  { [ ! -f $node_dir/node_modules/.package-lock.json ] ||
    [ $node_dir/package-lock.json -nt $node_dir/node_modules/.package-lock.json ]; }; then
  (cd $node_dir && npm ci --silent --no-audit --no-fund)
fi
