#!/usr/bin/env bash
# Times a PDF sheet of a 128-file audio folder at 600 dpi (A4, the default
# margins, side, gap and labels) against ImageMagick's montage of the same
# patches with the same labels into bilevel G4 TIFF pages plus tiff2pdf,
# measured in the same run, and compares the sizes of the two PDF files.
# Target: time <= 0.05x, file no larger.
# Usage: bench/sheet_vs_montage.sh [BUILD_DIR] [RUNS]   (default: build, 3)
set -euo pipefail
BUILD_DIR="${1:-build}"
runs="${2:-3}"
source "$(dirname "$0")/common.sh" montage tiff2pdf
cd "$work"

mkdir -p sounds/D23130042 patches
(cd sounds/D23130042 && touch DS{000..127}.MP3)
sheet="$cli sheet sheet.pdf --audio-folder sounds/D23130042 --resolution 600"
$sheet >sheet.txt
count=$(grep -c '^code: ' sheet.txt)
[ "$count" -eq 128 ] || { echo "the sheet holds $count codes, not 128" >&2; exit 1; }
# The grid of page 1, and the pixel gap between patches.
columns=$(awk '/^code: .* page 1 /{split($6, p, ","); print p[1]}' sheet.txt | sort -un | wc -l)
rows=$(awk '/^code: .* page 1 /{split($6, p, ","); print p[2]}' sheet.txt | sort -un | wc -l)
side=$(awk '/^code: /{print $8; exit}' sheet.txt)
gap=$(awk '/^code: .* page 1 /{split($6, p, ","); x[NR] = p[1]} END {print x[2] - x[1] - '"$side"'}' sheet.txt)

# The same patches as PNG files of their own: one page each, exactly a patch.
patch_mm=$(awk -v s="$side" 'BEGIN {printf "%.3f", s * 25.4 / 600}')
codes=$(awk '/^code: /{printf "%s%s", sep, $2; sep = ","}' sheet.txt)
$cli sheet patches/p.png --codes "$codes" --resolution 600 --paper "${patch_mm}x${patch_mm}" --margin 0 \
  --label none >/dev/null
args=()
i=0
while read -r code; do
  args+=(-label "$(printf 'DS%03d.MP3' "$i")\n$code" "patches/p-$((i + 1)).png")
  i=$((i + 1))
done < <(awk '/^code: /{print $2}' sheet.txt)
printf '%s\0' -font IPAPGothic -pointsize 4 -density 600 "${args[@]}" -tile "${columns}x${rows}" \
  -geometry "+$((gap / 2))+$((gap / 2))" -units PixelsPerInch -density 600 -monochrome -compress Group4 \
  pages.tif >montage.args
cat >peer.sh <<'PEER'
xargs -0 montage <montage.args && tiff2pdf -o peer.pdf pages.tif
PEER

hyperfine -N -w 1 -r 10 --prepare 'rm -f sheet.pdf' --export-csv ours.csv "$sheet" >/dev/null
hyperfine -N -r "$runs" --prepare 'rm -f pages.tif peer.pdf' --export-csv peer.csv "bash peer.sh" >/dev/null
ours_size=$(stat -c %s sheet.pdf)
peer_size=$(stat -c %s peer.pdf)
ours=$(awk -F, 'NR == 2 {print $2}' ours.csv)
peer=$(awk -F, 'NR == 2 {print $2}' peer.csv)
awk -v o="$ours" -v p="$peer" -v os="$ours_size" -v ps="$peer_size" 'BEGIN {
  printf "sheet of 128 codes at 600 dpi: dotsmith-cli %.1f ms, montage + tiff2pdf %.1f ms: ratio %.4f (target <= 0.05)\n",
    o * 1000, p * 1000, o / p
  printf "PDF size: dotsmith-cli %d bytes, montage + tiff2pdf %d bytes: ratio %.3f (target <= 1)\n", os, ps, os / ps
}'
