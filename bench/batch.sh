#!/usr/bin/env bash
# Converts many files at once three ways and prints the median wall-clock
# seconds of each: one zorvex run per file one at a time, one run per file
# two at a time (find | xargs -P 2), and one zorvex run for all files with
# --jobs=2. The ways alternate within each round; every way's outputs are
# compared with the one-at-a-time outputs byte for byte.
# Usage: bench/batch.sh [build-dir] [copies] [output type] [rounds]
#   (default: build 50 15 5; the inputs are copies of the real OBJ files of
#   tests/fixtures/realdata)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
copies=${2:-50}
type=${3:-15}
rounds=${4:-5}
zorvex=$(realpath "$build/zorvex")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/models"
for k in $(seq 1 "$copies"); do
  for f in tests/fixtures/realdata/*.obj; do cp "$f" "$work/models/$k-$(basename "$f")"; done
done
chmod u+w "$work"/models/*
files=$(find "$work/models" -name '*.obj' | wc -l)

run_way() {
  local way=$1 out="$work/out-$1"
  rm -rf "$out"
  mkdir -p "$out"
  local start end
  start=$(date +%s.%N)
  case $way in
    one) find "$work/models" -name '*.obj' -print0 | xargs -0 -n 1 "$zorvex" /i3 "/o$type" --output-dir="$out" >/dev/null 2>&1 ;;
    xargs2) find "$work/models" -name '*.obj' -print0 | xargs -0 -P 2 -n 1 "$zorvex" /i3 "/o$type" --output-dir="$out" >/dev/null 2>&1 ;;
    jobs2) "$zorvex" --jobs=2 --quiet /i3 "/o$type" --output-dir="$out" "$work"/models/*.obj >/dev/null 2>&1 ;;
  esac
  end=$(date +%s.%N)
  awk "BEGIN{print $end - $start}" >>"$work/times-$way"
}

for round in $(seq 1 "$rounds"); do
  for way in one xargs2 jobs2; do run_way "$way"; done
  for way in xargs2 jobs2; do
    if ! diff -r -q "$work/out-one" "$work/out-$way" >/dev/null; then
      echo "round $round: the outputs of $way differ from one at a time" >&2
      exit 1
    fi
  done
  echo "round $round done" >&2
done

median() { sort -g "$1" | awk '{a[NR]=$1} END{print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
echo "$files files, /o$type, $rounds alternating rounds, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
echo "| way | median wall s | files per s |"
echo "|---|---|---|"
for way in one xargs2 jobs2; do
  m=$(median "$work/times-$way")
  label=$(case $way in one) echo "one at a time (\`xargs -n 1\`)" ;; xargs2) echo "\`xargs -P 2 -n 1\`" ;; jobs2) echo "\`zorvex --jobs=2\`" ;; esac)
  printf '| %s | %.2f | %.0f |\n' "$label" "$m" "$(awk "BEGIN{print $files / $m}")"
done
