#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each one on
# a copy of its corpus in fuzz/corpus/<target>/, so the repository is not
# modified. The corpus holds the seed inputs and every input that once crashed
# a target or took too much memory or time; each run replays all of them
# first. A target fails on a crash, on more than 1024 MB of memory or on an
# input that takes more than 10 s; the input that caused it is kept in
# build-fuzz/artifacts/ (add it to the corpus once its cause is fixed).
#
# Usage: scripts/test-fuzz.sh            the gating run: the corpus, then a fixed
#                                        number of new inputs from a fixed seed,
#                                        so one commit always gives one result
#        scripts/test-fuzz.sh SECONDS    by hand: SECONDS of fuzzing per target
#                                        from a random seed, to find new inputs
#        scripts/test-fuzz.sh 0          builds only
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-}"

source scripts/build-cache.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja "${cache_args[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOTSMITH_WERROR=ON \
  -DDOTSMITH_FUZZ=ON -DDOTSMITH_BUILD_GUI=OFF -DDOTSMITH_BUILD_TESTS=OFF -DDOTSMITH_BUILD_BENCH=OFF
cmake --build build-fuzz --parallel
if [ "$seconds" = 0 ]; then exit 0; fi

# New inputs tried per target in the gating run, after its corpus: about ten
# seconds of each target on one core here. The time limit only guards against
# a machine far slower than that; a run it cuts short is named in the output.
declare -A gating_runs=(
  [audio_names]=200000 [cells_list]=1000000 [cli_arguments]=6000 [code_reader]=400
  [code_string]=2000000 [dialog_fields]=40000 [image_bmp]=1000000 [image_jpeg]=40000
  [image_pdf]=2000 [image_png]=400000 [image_tiff]=15000 [printer_profiles]=60000
  [settings_file]=100000 [sheet_fields]=1000000
)
default_runs=10000
gating_seed=1
gating_cap_seconds=150

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p build-fuzz/artifacts
failed=()
for dir in fuzz/corpus/*/; do
  target="$(basename "$dir")"
  cp -r "$dir" "$scratch/$target"
  log="build-fuzz/artifacts/$target.log"
  if [ -n "$seconds" ]; then
    mode=(-max_total_time="$seconds")
    what="${seconds} s"
  else
    runs="${gating_runs[$target]:-$default_runs}"
    mode=(-seed="$gating_seed" -runs="$runs" -max_total_time="$gating_cap_seconds")
    what="seed $gating_seed"
  fi
  start=$SECONDS
  if TMPDIR="$scratch" "build-fuzz/fuzz/fuzz_$target" "${mode[@]}" -rss_limit_mb=1024 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$target-" "$scratch/$target" >"$log" 2>&1; then
    done_runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    echo "fuzz $target: ${done_runs:-?} runs ($what) in $((SECONDS - start)) s, no failure"
    if [ -z "$seconds" ] && ((${done_runs:-0} < runs)); then
      echo "fuzz $target: stopped by the ${gating_cap_seconds} s guard before its $runs runs"
    fi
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
