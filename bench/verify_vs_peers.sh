#!/usr/bin/env bash
# Times dotsmith-cli verify against references measured in the same run:
#  1. an A4 page at 600 dpi (4960 x 7016 gray PNG) holding one code patch,
#     against zbarimg scanning the same page for symbols, with the peak memory
#     of each;
#  2. the same page with noise of about 13 gray levels, and a page of such
#     noise alone without a code, each against zbarimg on it;
#     and each of the three pages against decoding it alone (bench/DecodeOnly.cpp,
#     the loading verify does before it reads);
#  3. the default 640 x 640 image against dotsmith-cli --version, the cost of
#     starting the program at all.
# Usage: bench/verify_vs_peers.sh [BUILD_DIR]   (default: build)
set -euo pipefail
BUILD_DIR="${1:-build}"
source "$(dirname "$0")/common.sh" convert zbarimg /usr/bin/time
cd "$work"

mean_of() { awk -F, -v row="$2" 'NR == row + 1 { print $2 }' "$1"; }
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }

# The patch: 8 x 8 tiles at 600 dpi (about 16 mm). Our bitmap header states a
# colour count that ImageMagick takes for a palette, so it is cleared first.
"$cli" create --resolution 600 --count 8 --no-frame --no-number >/dev/null
printf '\0\0\0\0\0\0\0\0' | dd of=DS106.bmp bs=1 seek=46 conv=notrunc status=none
convert -size 4960x7016 xc:white DS106.bmp -geometry +1200+2000 -composite -colorspace Gray \
  -density 600 -units PixelsPerInch -define png:color-type=0 -depth 8 page.png
"$cli" verify page.png >/dev/null || { echo "verify does not read the page" >&2; exit 1; }

hyperfine -N -i -w 2 -r 10 --export-csv page.csv "$cli verify page.png" "zbarimg -q page.png" >/dev/null
ours=$(mean_of page.csv 1)
theirs=$(mean_of page.csv 2)
ours_kib=$(peak_kib "$cli" verify page.png)
zbar_kib=$(peak_kib zbarimg -q page.png || true)
awk -v o="$ours" -v t="$theirs" -v ok="$ours_kib" -v zk="$zbar_kib" 'BEGIN {
  printf "A4 page at 600 dpi: dotsmith-cli verify %.1f ms, zbarimg %.1f ms: ratio %.2f (target <= 0.5)\n", o * 1000, t * 1000, o / t
  printf "  peak memory: dotsmith-cli %d KiB, zbarimg %d KiB\n", ok, zk
}'

# Noise of about 13 levels over the page, and the same noise on white alone.
convert page.png -evaluate Gaussian-noise 13 -define png:color-type=0 -depth 8 noisy.png
convert -size 4960x7016 xc:white -colorspace Gray -evaluate Gaussian-noise 13 -density 600 -units PixelsPerInch \
  -define png:color-type=0 -depth 8 nocode.png
for page in noisy nocode; do
  hyperfine -N -i -w 1 -r 3 --export-csv "$page.csv" "$cli verify $page.png" "zbarimg -q $page.png" >/dev/null
  ours=$(mean_of "$page.csv" 1)
  theirs=$(mean_of "$page.csv" 2)
  awk -v p="$page" -v o="$ours" -v t="$theirs" 'BEGIN {
    printf "%s A4 page at 600 dpi: dotsmith-cli verify %.1f ms, zbarimg %.1f ms: ratio %.2f\n", p, o * 1000, t * 1000, o / t
  }'
done

# Each page against decoding it alone.
decode="$root/$BUILD_DIR/bin/decode_only"
for page in page noisy nocode; do
  hyperfine -N -i -w 1 -r 5 --export-csv "$page-decode.csv" "$cli verify $page.png" "$decode $page.png" >/dev/null
  ours=$(mean_of "$page-decode.csv" 1)
  theirs=$(mean_of "$page-decode.csv" 2)
  awk -v p="$page" -v o="$ours" -v t="$theirs" 'BEGIN {
    printf "%s: dotsmith-cli verify %.1f ms, decoding alone %.1f ms: ratio %.2f (target <= 2)\n", p, o * 1000, t * 1000, o / t
  }'
done

# The default image, in a folder of its own: the patch's file above no longer
# reads as one Dotsmith made, so it is not replaced.
mkdir small
"$cli" create --output-folder small >/dev/null
hyperfine -N -w 3 -r 30 --export-csv small.csv "$cli verify small/DS106.bmp" "$cli --version" >/dev/null
ours=$(mean_of small.csv 1)
theirs=$(mean_of small.csv 2)
awk -v o="$ours" -v t="$theirs" 'BEGIN {
  printf "default image: dotsmith-cli verify %.1f ms, dotsmith-cli --version %.1f ms: ratio %.2f (target <= 3)\n", o * 1000, t * 1000, o / t
}'
