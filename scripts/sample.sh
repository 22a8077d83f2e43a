#!/usr/bin/env bash
# Builds the program alone (not the tests and benchmarks) and converts the
# sample pawn into a POV-Ray include and its Moray UDO companion, in
# build/sample/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --build-only
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target zorvex
mkdir -p build/sample
cp examples/chess.raw build/sample/
cd build/sample
../zorvex chess.raw
ls -l chess.inc chess.udo
