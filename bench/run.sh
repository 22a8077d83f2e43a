#!/usr/bin/env bash
# Times zorvex against the floor program and assimp on generated torus models:
# every row is run once per round, rounds alternate the rows, and the table
# gives medians of wall and CPU (user + system) seconds, their ratios within
# the same rounds, and peak memory. On a machine shared with other work the
# CPU seconds are the steadier figure.
# Usage: bench/run.sh [build-dir] [rounds] [triangle counts...]
#        (default: build 5 1000000 3000000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-5}
shift 2 || shift $#
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1000000 3000000)
cmake --build "$build" --target zorvex zorvex_make_model zorvex_floor >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
zorvex=$(realpath "$build/zorvex")
floor=$(realpath "$build/bench/zorvex_floor")
have_assimp=0
command -v assimp >/dev/null 2>&1 && have_assimp=1

rows=("floor 9" "floor 18" "/o0" "/o1" "/o2" "/o2 /u" "3ds->3ds")
[ $have_assimp -eq 1 ] && rows+=("assimp 3ds")
results="$work/results.tsv"
: > "$results"

run_row() {  # size row
  local n=$1 row=$2 dir="$work/run"
  rm -rf "$dir" && mkdir "$dir"
  ln -s "$work/m.raw" "$dir/m.raw"
  cp "$work/m.3ds" "$dir/m.3ds"
  local cmd
  case "$row" in
    "floor 9") cmd=("$floor" 9 m.raw out.raw) ;;
    "floor 18") cmd=("$floor" 18 m.raw out.raw) ;;
    "3ds->3ds") cmd=("$zorvex" m.3ds /i1 /o7) ;;
    "assimp 3ds") cmd=(assimp export m.3ds out.3ds) ;;
    *) read -r -a opts <<< "$row"; cmd=("$zorvex" m.raw "${opts[@]}") ;;
  esac
  (cd "$dir" && /usr/bin/time -f '%e %U %S %M' -o time.txt "${cmd[@]}" >/dev/null 2>&1)
  read -r seconds user system kib < "$dir/time.txt"
  printf '%s\t%s\t%s\t%s\t%s\n' "$n" "$row" "$seconds" "$user $system" "$kib" >> "$results"
}

for n in "${sizes[@]}"; do
  "$build/bench/zorvex_make_model" "$n" "$work/m.raw"
  (cd "$work" && "$zorvex" m.raw /o7 >/dev/null 2>&1)
  for ((r = 0; r < rounds; ++r)); do
    for row in "${rows[@]}"; do run_row "$n" "$row"; done
  done
done

python3 - "$results" "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)" <<'PY'
import statistics, sys
from collections import defaultdict
path, cores, load = sys.argv[1:4]
times, cpus, peaks, order, sizes = defaultdict(list), defaultdict(list), defaultdict(int), [], []
for line in open(path):
    n, row, seconds, cpu, kib = line.rstrip("\n").split("\t")
    n = int(n)
    times[n, row].append(float(seconds))
    cpus[n, row].append(sum(float(x) for x in cpu.split()))
    peaks[n, row] = max(peaks[n, row], int(kib))
    if row not in order: order.append(row)
    if n not in sizes: sizes.append(n)
against = {"/o0": "floor 9", "/o1": "floor 18", "/o2": "floor 18", "/o2 /u": "/o2", "assimp 3ds": "3ds->3ds"}
print(f"{cores} cores, load average {load} at the end")
for n in sizes:
    med = {row: statistics.median(times[n, row]) for row in order}
    cpu = {row: statistics.median(cpus[n, row]) for row in order}
    print(f"\n{n} triangles, {len(times[n, order[0]])} alternating rounds")
    print(f"| {'run':<11}| {'wall s':>7} | {'cpu s':>7} | {'vs':<9}| {'wall ratio':>10} | {'cpu ratio':>9} | {'peak MiB':>8} | {'bytes/tri':>9} |")
    print(f"|{'-' * 12}|{'-' * 9}|{'-' * 9}|{'-' * 10}|{'-' * 12}|{'-' * 11}|{'-' * 10}|{'-' * 11}|")
    for row in order:
        vs, wall_ratio, cpu_ratio = "", "", ""
        if row in against:
            vs = against[row]
            wall_ratio = f"{med[row] / med[vs]:.2f}"
            cpu_ratio = f"{cpu[row] / cpu[vs]:.2f}"
        kib = peaks[n, row]
        print(f"| {row:<11}| {med[row]:>7.2f} | {cpu[row]:>7.2f} | {vs:<9}| {wall_ratio:>10} | {cpu_ratio:>9} | {kib / 1024:>8.0f} | {kib * 1024 / n:>9.0f} |")
if len(sizes) > 1:
    a, b = sizes[0], sizes[-1]
    print(f"\ngrowth {b}/{a} triangles (ratio of medians, wall and cpu; {b / a:.1f} would be linear)")
    for row in order:
        wall = statistics.median(times[b, row]) / statistics.median(times[a, row])
        cpu = statistics.median(cpus[b, row]) / statistics.median(cpus[a, row])
        print(f"  {row:<11} {wall:.2f} {cpu:.2f}")
PY
