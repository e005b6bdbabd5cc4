#!/usr/bin/env bash
# Times the CSV code list over a generated sound root of 1000 audio folders of
# 128 files each against find listing the same files, measured in the same
# run each way (hyperfine, and paired runs spawned by this script as a user's
# script would; bench/common.sh). Both write their list into a file beside
# the tree. Target: <= 1.0.
# Usage: bench/csv_vs_find.sh [BUILD_DIR] [ROUNDS]   (defaults: build, 20)
set -euo pipefail
BUILD_DIR="${1:-build}"
rounds="${2:-20}"
source "$(dirname "$0")/common.sh" find

tree="$work/sounds"
mkdir "$tree"
for folder in $(seq 1 1000); do
  mkdir "$tree/D231300$folder"
  (cd "$tree/D231300$folder" && touch DS{000..127}.MP3)
done

csv="$cli csv $tree/list.csv"
find_cmd="find $tree -iname DS*.MP3 -fprint $work/find.out"
hyperfine -N -w 3 -r "$rounds" --export-csv "$work/times.csv" "$csv" "$find_cmd" >/dev/null
lines=$(($(wc -l <"$tree/list.csv") - 1))
[ "$lines" -eq 128000 ] || { echo "the list holds $lines lines, not 128000" >&2; exit 1; }
paired=$(paired_runs "$rounds" : "$csv" : "$find_cmd")
echo "CSV list of 1000 x 128 audio files against find:"
report dotsmith-cli find 1.0 "$(hyperfine_times "$work/times.csv" 1)" "$(hyperfine_times "$work/times.csv" 2)" "$paired"
