#!/usr/bin/env bash
# Times dotsmith-cli's image writing against peers measured in the same run:
#  1. a 9600 x 9600 image (about 276 MB) against dd writing the same number of
#     bytes into the same folder in 1 MiB blocks, with the peak memory of each;
#  2. the default 640 x 640 image against ImageMagick writing a blank BMP.
# Usage: bench/image_vs_peers.sh [BUILD_DIR]   (default: build)
set -euo pipefail
BUILD_DIR="${1:-build}"
source "$(dirname "$0")/common.sh" convert /usr/bin/time
cd "$work"

mean_of() { awk -F, -v row="$2" 'NR == row + 1 { print $2 }' "$1"; }
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }

big=(create --resolution 1200 --count 100 --no-frame --no-number)
"$cli" "${big[@]}" >/dev/null
bytes=$(stat -c %s DS106.bmp)
dd_cmd="dd if=/dev/zero of=dd.out bs=1M count=$bytes iflag=count_bytes status=none"
hyperfine -N -w 2 -r 15 --prepare 'rm -f DS106.bmp dd.out' --export-csv big.csv \
  "$cli ${big[*]}" "$dd_cmd" >/dev/null
ours=$(mean_of big.csv 1)
theirs=$(mean_of big.csv 2)
rm -f DS106.bmp dd.out
ours_kib=$(peak_kib "$cli" "${big[@]}")
rm -f DS106.bmp
dd_kib=$(peak_kib $dd_cmd)
awk -v o="$ours" -v t="$theirs" -v b="$bytes" -v ok="$ours_kib" -v dk="$dd_kib" 'BEGIN {
  printf "large image: %d bytes\n", b
  printf "  dotsmith-cli %.1f ms, dd %.1f ms: ratio %.2f (target <= 0.75)\n", o * 1000, t * 1000, o / t
  printf "  peak memory: dotsmith-cli %d KiB (%.3f x the file; target <= 1.2), dd %d KiB\n", ok, ok * 1024 / b, dk
}'

hyperfine -N -w 3 -r 30 --prepare 'rm -f DS106.bmp x.bmp' --export-csv small.csv \
  "$cli create" "convert -size 640x640 xc:white BMP3:x.bmp" >/dev/null
ours=$(mean_of small.csv 1)
theirs=$(mean_of small.csv 2)
awk -v o="$ours" -v t="$theirs" 'BEGIN {
  printf "default image: dotsmith-cli %.1f ms, convert %.1f ms: ratio %.2f (target <= 0.5)\n", o * 1000, t * 1000, o / t
}'
