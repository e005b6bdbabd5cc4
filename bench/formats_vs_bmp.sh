#!/usr/bin/env bash
# Times create --format png and --format pdf of the large image (R 1200,
# N 100: 9600 x 9600 pixels) against the same image as a bitmap, measured in
# the same run, with the peak memory of each.
# Targets: each at most 1.5 x the bitmap's time; peak memory within tens of MiB.
# Usage: bench/formats_vs_bmp.sh [BUILD_DIR]   (default: build)
set -euo pipefail
BUILD_DIR="${1:-build}"
source "$(dirname "$0")/common.sh" /usr/bin/time
cd "$work"

mean_of() { awk -F, -v row="$2" 'NR == row + 1 { print $2 }' "$1"; }
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }

big=(create --resolution 1200 --count 100 --no-frame --no-number)
hyperfine -N -w 2 -r 15 --prepare 'rm -f DS106.bmp DS106.png DS106.pdf' --export-csv formats.csv \
  "$cli ${big[*]} --format bmp" "$cli ${big[*]} --format png" "$cli ${big[*]} --format pdf" >/dev/null
bmp=$(mean_of formats.csv 1)
png=$(mean_of formats.csv 2)
pdf=$(mean_of formats.csv 3)
for format in bmp png pdf; do
  "$cli" "${big[@]}" --format "$format" >/dev/null
  printf '%s %s %s\n' "$format" "$(stat -c %s "DS106.$format")" "$(peak_kib "$cli" "${big[@]}" --format "$format")"
  rm -f "DS106.$format"
done >sizes.txt
awk -v b="$bmp" -v p="$png" -v d="$pdf" '
  { bytes[$1] = $2; kib[$1] = $3 }
  END {
    printf "large image (9600 x 9600): bmp %.1f ms, png %.1f ms, pdf %.1f ms\n", b * 1000, p * 1000, d * 1000
    printf "  png / bmp: ratio %.2f (target <= 1.5)\n", p / b
    printf "  pdf / bmp: ratio %.2f (target <= 1.5)\n", d / b
    split("bmp png pdf", names, " ")
    for (i = 1; i <= 3; ++i) {
      f = names[i]
      printf "  %s: %d bytes, peak memory %.1f MiB (target: tens of MiB)\n", f, bytes[f], kib[f] / 1024
    }
  }' sizes.txt
