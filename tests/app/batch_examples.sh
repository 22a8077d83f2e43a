#!/usr/bin/env bash
# Runs the batch examples of the README exactly as written there (checked
# against README.md) with the built zorvex first on the PATH, on real files,
# and counts what comes out: one output per model, and each equal to the
# model's own single run.
# Usage: batch_examples.sh path/to/zorvex
set -euo pipefail
zorvex=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
readme="$root/README.md"
fixtures="$root/tests/fixtures/realdata"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
ln -s "$zorvex" "$work/bin/zorvex"
export PATH="$work/bin:$PATH"
failures=0
checks=0

# The command as the README shows it, run in a fresh folder of models (a
# second argument is the command to run in its place, where the README's
# names other machines).
example() {
  local command=$1 run=${2:-$1}
  if ! grep -qF -- "    $command" "$readme"; then
    echo "FAIL: the README no longer shows: $command"
    failures=$((failures + 1))
    return 1
  fi
  rm -rf "$work/run"
  mkdir -p "$work/run/models"
  cp "$fixtures"/asp__box.obj "$fixtures"/asp__spider.obj "$fixtures"/asp__concave_polygon.obj \
    "$fixtures"/asp__number_formats.obj "$fixtures"/o3d__cube.3ds "$fixtures"/sr2__PXLSHIP.3DS \
    "$fixtures"/asp__Spider_binary.stl "$fixtures"/qdr__qb.raw "$work/run/models/"
  cp "$fixtures"/asp__Spider_binary.stl "$work/run/model.stl"
  (cd "$work/run" && bash -c "$run") >"$work/out.txt" 2>"$work/err.txt" || {
    echo "FAIL: exit status $? of: $run"
    cat "$work/err.txt"
    failures=$((failures + 1))
    return 1
  }
}

# Each model of the pattern has its output, equal to a single run's.
expect_outputs() {
  local pattern=$1 type=$2 extension=$3 count=0
  for model in "$work/run"/models/$pattern; do
    local base
    base=$(basename "${model%.*}")
    local output="$work/run/converted/$base.$extension"
    checks=$((checks + 1))
    if [ ! -s "$output" ]; then
      echo "FAIL: no $output"
      failures=$((failures + 1))
      continue
    fi
    mkdir -p "$work/single"
    (cd "$work/run" && zorvex --quiet "$type" --output="$work/single/$base.$extension" "$model") >/dev/null 2>&1
    if ! cmp -s "$output" "$work/single/$base.$extension"; then
      echo "FAIL: $output differs from its single run"
      failures=$((failures + 1))
    fi
    count=$((count + 1))
  done
  local made
  made=$(find "$work/run/converted" -type f | wc -l)
  checks=$((checks + 1))
  if [ "$made" -ne "$count" ]; then
    echo "FAIL: $made outputs for $count models"
    failures=$((failures + 1))
  fi
}

if example "mkdir -p converted && zorvex --jobs=0 --quiet --output-dir=converted /o15 models/*"; then
  expect_outputs "*" /o15 glb
fi
if example "mkdir -p converted && find models -name '*.obj' -print0 | xargs -0 -P \"\$(nproc)\" -n 1 zorvex /i3 /o15 --output-dir=converted"; then
  expect_outputs "*.obj" /o15 glb
fi
if ! command -v parallel >/dev/null; then
  if [ "${CI:-}" = true ]; then
    echo "FAIL: GNU parallel is not installed"
    failures=$((failures + 1))
  else
    echo "SKIP: GNU parallel is not installed"
  fi
else
  # The README's several-machine example against this machine alone.
  spread="find models -name '*.obj' | parallel --sshlogin 8/host1,8/host2,: --transferfile {} --return converted/{/.}.glb --cleanup 'mkdir -p converted && zorvex /i3 /o15 --quiet --output=converted/{/.}.glb {}'"
  if example "$spread" "${spread/8\/host1,8\/host2,:/:}"; then
    expect_outputs "*.obj" /o15 glb
  fi
fi
if example "cat model.stl | zorvex - /o15 --output=- > model.glb"; then
  checks=$((checks + 1))
  # Read from a pipe, the model and its output are named "stdin".
  mkdir -p "$work/run/single"
  cp "$work/run/model.stl" "$work/run/single/stdin.stl"
  (cd "$work/run/single" && zorvex --quiet stdin.stl /o15) >/dev/null 2>&1
  if ! cmp -s "$work/run/model.glb" "$work/run/single/stdin.glb"; then
    echo "FAIL: the piped glTF differs from the file's own"
    failures=$((failures + 1))
  fi
fi

passed=$((checks - failures))
[ "$passed" -lt 0 ] && passed=0
echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
