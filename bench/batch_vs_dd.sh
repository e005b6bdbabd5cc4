#!/usr/bin/env bash
# Times a batch of 128 default images (audio file selection with the option
# ticked, over a folder of 128 audio files) against two references measured in
# the same run: dd writing the same number of bytes in writes of one image
# each (target <= 1.5x), and a bare C loop (bench/write_loop.c) writing 128
# files of one image's size the way the batch does, each a temporary file
# written once and renamed over its name (target <= 1.1x).
# Usage: bench/batch_vs_dd.sh [BUILD_DIR]   (default: build)
set -euo pipefail
BUILD_DIR="${1:-build}"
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
dd_cmd="dd if=/dev/zero of=dd.out bs=$size count=128 status=none"
loop_cmd="$loop image.bmp out 128"

hyperfine -N -w 2 -r 15 --prepare 'rm -rf out dd.out' --export-csv times.csv \
  "bash -c 'mkdir out && exec $batch'" "bash -c 'mkdir out && exec $dd_cmd'" \
  "bash -c 'mkdir out && exec $loop_cmd'" >/dev/null
# Columns: command, mean, stddev, median, user, system, min, max. The machine
# may be shared, so the ratio of the fastest runs is printed beside the mean's.
awk -F, -v s="$size" 'NR == 2 { ours = $2; oursMin = $7 } NR == 3 { dd = $2; ddMin = $7 }
  NR == 4 { loop = $2; loopMin = $7 } END {
  printf "batch of 128 images of %d bytes: dotsmith-cli %.1f ms, dd %.1f ms, write loop %.1f ms\n",
    s, ours * 1000, dd * 1000, loop * 1000
  printf "  against dd: ratio %.2f, fastest runs %.2f (target <= 1.5)\n", ours / dd, oursMin / ddMin
  printf "  against the write loop: ratio %.2f, fastest runs %.2f (target <= 1.1)\n", ours / loop, oursMin / loopMin
}' times.csv
