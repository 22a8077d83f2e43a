#!/usr/bin/env bash
# Converts many files at once as the README shows (find | xargs -P cores) and
# prints the wall-clock seconds, against the same files one at a time.
# Usage: bench/batch.sh [build-dir] [copies] [output type]
#   (default: build 100 15; the inputs are the real OBJ files of tests/fixtures/realdata)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
copies=${2:-100}
type=${3:-15}
zorvex=$(realpath "$build/zorvex")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/models" "$work/converted"
for k in $(seq 1 "$copies"); do
  for f in tests/fixtures/realdata/*.obj; do cp "$f" "$work/models/$k-$(basename "$f")"; done
done
chmod u+w "$work"/models/*
files=$(find "$work/models" -name '*.obj' | wc -l)
for jobs in 1 "$(nproc)"; do
  start=$(date +%s.%N)
  find "$work/models" -name '*.obj' -print0 | xargs -0 -P "$jobs" -n 1 "$zorvex" /i3 "/o$type" --output-dir="$work/converted" >/dev/null 2>&1
  end=$(date +%s.%N)
  printf '%d files, /o%s, -P %d: %.2f s\n' "$files" "$type" "$jobs" "$(awk "BEGIN{print $end - $start}")"
done
