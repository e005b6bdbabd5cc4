#!/usr/bin/env bash
# Times a batch of 128 default images (audio file selection with the option
# ticked, over a folder of 128 audio files) against two references measured in
# the same run, each way (hyperfine, and paired runs spawned by this script as
# a user's script would; bench/common.sh), into a fresh empty folder every
# run: a bare C loop (bench/write_loop.c) writing 128 files of one image's
# size the way a careful writer does, each a temporary file written once and
# renamed over its name (target <= 0.9), and dd writing the same number of
# bytes in writes of one image each into one file (target <= 1.5).
# Usage: bench/batch_vs_dd.sh [BUILD_DIR] [ROUNDS]   (defaults: build, 20)
set -euo pipefail
BUILD_DIR="${1:-build}"
rounds="${2:-20}"
source "$(dirname "$0")/common.sh" dd
loop="$root/$BUILD_DIR/bin/write_loop"
[ -x "$loop" ] || { echo "no $loop: build first" >&2; exit 1; }
cd "$work"

mkdir -p sounds/D23130042 out
(cd sounds/D23130042 && touch DS{000..127}.MP3)
batch="$cli select sounds/D23130042/DS000.MP3 --all --output-folder out"
$batch >/dev/null
count=$(find out -name 'DS*.bmp' | wc -l)
[ "$count" -eq 128 ] || { echo "the batch wrote $count images, not 128" >&2; exit 1; }
size=$(stat -c %s out/DS000.bmp)
cp out/DS000.bmp image.bmp
loop_cmd="$loop image.bmp loop 128"
dd_cmd="dd if=/dev/zero of=dd.out bs=$size count=128 status=none"
fresh_out='rm -rf out && mkdir out'
fresh_loop='rm -rf loop && mkdir loop'

hyperfine -N -w 2 -r "$rounds" --export-csv times.csv --prepare "bash -c '$fresh_out'" "$batch" \
  --prepare "bash -c '$fresh_loop'" "$loop_cmd" --prepare 'rm -f dd.out' "$dd_cmd" >/dev/null
against_loop=$(paired_runs "$rounds" "$fresh_out" "$batch" "$fresh_loop" "$loop_cmd")
against_dd=$(paired_runs "$rounds" "$fresh_out" "$batch" 'rm -f dd.out' "$dd_cmd")
echo "batch of 128 images of $size bytes against the write loop writing 128 such files:"
report dotsmith-cli write_loop 0.9 "$(hyperfine_times times.csv 1)" "$(hyperfine_times times.csv 2)" "$against_loop"
echo "the same against dd writing as many bytes into one file:"
report dotsmith-cli dd 1.5 "$(hyperfine_times times.csv 1)" "$(hyperfine_times times.csv 3)" "$against_dd"
