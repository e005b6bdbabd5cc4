#!/usr/bin/env bash
# Times dotsmith-cli's image writing against peers measured in the same run,
# each way (hyperfine, and paired runs of the commands alternately spawned by
# this script as a user's script would; bench/common.sh), with the old output
# removed just before every run:
#  1. the default 640 x 640 image with the code number against ImageMagick
#     writing a blank 640 x 640 BMP3 (target <= 0.35);
#  2. a 9600 x 9600 image without frame or number (R 1200, N 100; about
#     276 MB) against dd writing the same number of bytes into the same folder
#     in 1 MiB blocks (target <= 0.75), with the peak memory of each (target:
#     dotsmith-cli's at most 0.05 x the file).
# Usage: bench/image_vs_peers.sh [BUILD_DIR] [ROUNDS]   (defaults: build, 40)
set -euo pipefail
BUILD_DIR="${1:-build}"
rounds="${2:-40}"
source "$(dirname "$0")/common.sh" convert dd /usr/bin/time
cd "$work"
convert=$(magick_convert)
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }

small="$cli create"
blank="$convert -size 640x640 xc:white BMP3:blank.bmp"
$small >/dev/null
hyperfine -N -w 3 -r "$rounds" --prepare 'rm -f DS106.bmp' --prepare 'rm -f blank.bmp' --export-csv small.csv \
  "$small" "$blank" >/dev/null
paired=$(paired_runs "$rounds" 'rm -f DS106.bmp' "$small" 'rm -f blank.bmp' "$blank")
echo "default image (640 x 640 with the code number) against convert writing a blank BMP3:"
report dotsmith-cli convert 0.35 "$(hyperfine_times small.csv 1)" "$(hyperfine_times small.csv 2)" "$paired"
rm -f DS106.bmp blank.bmp

big="$cli create --resolution 1200 --count 100 --no-frame --no-number"
$big >/dev/null
bytes=$(stat -c %s DS106.bmp)
dd_cmd="dd if=/dev/zero of=dd.out bs=1M count=$bytes iflag=count_bytes status=none"
big_rounds=$(((rounds + 1) / 2))
hyperfine -N -w 2 -r "$big_rounds" --prepare 'rm -f DS106.bmp' --prepare 'rm -f dd.out' --export-csv big.csv \
  "$big" "$dd_cmd" >/dev/null
paired=$(paired_runs "$big_rounds" 'rm -f DS106.bmp' "$big" 'rm -f dd.out' "$dd_cmd")
rm -f DS106.bmp dd.out
ours_kib=$(peak_kib $big)
rm -f DS106.bmp
dd_kib=$(peak_kib $dd_cmd)
rm -f dd.out
echo "large image (9600 x 9600, $bytes bytes) against dd writing as many bytes:"
report dotsmith-cli dd 0.75 "$(hyperfine_times big.csv 1)" "$(hyperfine_times big.csv 2)" "$paired"
awk -v b="$bytes" -v ok="$ours_kib" -v dk="$dd_kib" 'BEGIN {
  printf "  peak memory: dotsmith-cli %d KiB (%.3f x the file; target <= 0.05), dd %d KiB\n", ok, ok * 1024 / b, dk
}'
