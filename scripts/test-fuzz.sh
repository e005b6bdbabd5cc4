#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each one
# for a bounded time on a copy of its seed corpus in fuzz/corpus/<target>/, so
# the repository is not modified. Fails when a target finds a crash; the input
# that caused it is kept in build-fuzz/artifacts/.
# Usage: scripts/test-fuzz.sh [seconds per target, default 30; 0 builds only]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOTSMITH_WERROR=ON \
  -DDOTSMITH_FUZZ=ON -DDOTSMITH_BUILD_GUI=OFF -DDOTSMITH_BUILD_TESTS=OFF -DDOTSMITH_BUILD_BENCH=OFF
cmake --build build-fuzz --parallel
if ((seconds == 0)); then exit 0; fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p build-fuzz/artifacts
failed=()
for dir in fuzz/corpus/*/; do
  target="$(basename "$dir")"
  cp -r "$dir" "$scratch/$target"
  log="build-fuzz/artifacts/$target.log"
  if TMPDIR="$scratch" "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/artifacts/$target-" "$scratch/$target" >"$log" 2>&1; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    echo "fuzz $target: ${runs:-?} runs in ${seconds} s, no crash"
  else
    tail -n 40 "$log"
    echo "fuzz $target: FAILED (log: $log)"
    failed+=("$target")
  fi
done
if ((${#failed[@]})); then
  echo "fuzz targets that failed: ${failed[*]}"
  exit 1
fi
