#!/usr/bin/env bash
# Times dotsmith-cli verify against references measured in the same run:
#  1. an A4 page at 600 dpi (4960 x 7016 gray PNG) holding one code patch,
#     against zbarimg scanning the same page for symbols, with the peak memory
#     of each;
#  2. the same page with noise of about 13 gray levels, and a page of such
#     noise alone without a code, each against zbarimg on it;
#     and each of the three pages against decoding it alone (bench/DecodeOnly.cpp,
#     the loading verify does before it reads);
#  3. a page of text without a code (page 5 of a manual Debian ships as PDF,
#     rendered at 600 dpi in gray: a Letter page, 5100 x 6600), and that
#     manual's 36 pages as the PDF itself, each against decoding it alone:
#     text is dark spots of every size, and every look at the page for dots
#     runs before it is given up;
#  4. the default 640 x 640 image against dotsmith-cli --version, the cost of
#     starting the program at all.
# Usage: bench/verify_vs_peers.sh [BUILD_DIR]   (default: build)
set -euo pipefail
BUILD_DIR="${1:-build}"
source "$(dirname "$0")/common.sh" convert zbarimg pdftoppm /usr/bin/time
manual=/usr/share/doc/libtasn1-doc/libtasn1.pdf
[ -r "$manual" ] || { echo "missing $manual (libtasn1-doc, see scripts/packages.txt)" >&2; exit 1; }
cd "$work"

mean_of() { awk -F, -v row="$2" 'NR == row + 1 { print $2 }' "$1"; }
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
# Times our command and a reference alternately, and prints both means and
# their ratio: LABEL CSV WARMUPS RUNS REFERENCE-NAME TARGET-TEXT OURS REFERENCE.
compare() {
  local label="$1" csv="$2" warmups="$3" runs="$4" reference="$5" target="$6"
  hyperfine -N -i -w "$warmups" -r "$runs" --export-csv "$csv" "$7" "$8" >/dev/null
  awk -v l="$label" -v r="$reference" -v g="$target" -v o="$(mean_of "$csv" 1)" -v t="$(mean_of "$csv" 2)" 'BEGIN {
    printf "%s: dotsmith-cli verify %.1f ms, %s %.1f ms: ratio %.2f%s\n", l, o * 1000, r, t * 1000, o / t, g
  }'
}

# The patch: 8 x 8 tiles at 600 dpi (about 16 mm). Our bitmap header states a
# colour count that ImageMagick takes for a palette, so it is cleared first.
"$cli" create --resolution 600 --count 8 --no-frame --no-number >/dev/null
printf '\0\0\0\0\0\0\0\0' | dd of=DS106.bmp bs=1 seek=46 conv=notrunc status=none
convert -size 4960x7016 xc:white DS106.bmp -geometry +1200+2000 -composite -colorspace Gray \
  -density 600 -units PixelsPerInch -define png:color-type=0 -depth 8 page.png
"$cli" verify page.png >/dev/null || { echo "verify does not read the page" >&2; exit 1; }

compare "A4 page at 600 dpi" page.csv 2 10 zbarimg " (target <= 0.5)" "$cli verify page.png" "zbarimg -q page.png"
ours_kib=$(peak_kib "$cli" verify page.png)
zbar_kib=$(peak_kib zbarimg -q page.png || true)
echo "  peak memory: dotsmith-cli $ours_kib KiB, zbarimg $zbar_kib KiB"

# Noise of about 13 levels over the page, and the same noise on white alone.
convert page.png -evaluate Gaussian-noise 13 -define png:color-type=0 -depth 8 noisy.png
convert -size 4960x7016 xc:white -colorspace Gray -evaluate Gaussian-noise 13 -density 600 -units PixelsPerInch \
  -define png:color-type=0 -depth 8 nocode.png
for page in noisy nocode; do
  compare "$page A4 page at 600 dpi" "$page.csv" 1 3 zbarimg "" "$cli verify $page.png" "zbarimg -q $page.png"
done

# The text page, as pdftoppm writes it: a PNG that states its 600 dpi.
pdftoppm -r 600 -gray -f 5 -l 5 -singlefile -png "$manual" text
"$cli" verify text.png >/dev/null 2>&1 && { echo "verify reads a code on the text page" >&2; exit 1; }
cp "$manual" manual.pdf

# Each page against decoding it alone.
decode="$root/$BUILD_DIR/bin/decode_only"
for page in page noisy nocode text; do
  compare "$page" "$page-decode.csv" 1 5 "decoding alone" " (target <= 2)" "$cli verify $page.png" "$decode $page.png"
done
compare "36-page text PDF" manual-decode.csv 0 2 "decoding its pages alone" " (target <= 2)" "$cli verify manual.pdf" \
  "$decode manual.pdf"

# The default image, in a folder of its own: the patch's file above no longer
# reads as one Dotsmith made, so it is not replaced.
mkdir small
"$cli" create --output-folder small >/dev/null
compare "default image" small.csv 3 30 "dotsmith-cli --version" " (target <= 3)" "$cli verify small/DS106.bmp" "$cli --version"
