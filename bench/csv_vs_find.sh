#!/usr/bin/env bash
# Times the CSV code list over a generated sound root of 1000 audio folders of
# 128 files each against find listing the same files, measured in the same
# run. Both write their list into a file beside the tree. Target: <= 2x.
# Usage: bench/csv_vs_find.sh [BUILD_DIR]   (default: build)
set -euo pipefail
BUILD_DIR="${1:-build}"
source "$(dirname "$0")/common.sh" find

tree="$work/sounds"
mkdir "$tree"
for folder in $(seq 1 1000); do
  mkdir "$tree/D231300$folder"
  (cd "$tree/D231300$folder" && touch DS{000..127}.MP3)
done

hyperfine -N -w 3 -r 20 --export-csv "$work/times.csv" \
  "$cli csv $tree/list.csv" \
  "find $tree -iname DS*.MP3 -fprint $work/find.out" >/dev/null
lines=$(($(wc -l <"$tree/list.csv") - 1))
[ "$lines" -eq 128000 ] || { echo "the list holds $lines lines, not 128000" >&2; exit 1; }
awk -F, 'NR == 2 { ours = $2 } NR == 3 { theirs = $2 } END {
  printf "CSV list of 1000 x 128 audio files: dotsmith-cli %.1f ms, find %.1f ms: ratio %.2f (target <= 2)\n",
    ours * 1000, theirs * 1000, ours / theirs
}' "$work/times.csv"
