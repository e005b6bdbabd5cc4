#!/usr/bin/env bash
# The table of large and hostile inputs: for each file, how long
# dotsmith-cli verify takes to answer and its peak memory, against the verify
# of the default 640 x 640 image measured in the same run. The files are made
# here (bench/MakeHostileInputs.cpp, through each format's library) and
# removed at the end; only the 89-byte PNG reproducer is taken from the fuzz
# corpus. Targets: every file answered in at most 10 s and 512 MB; an
# ordinary page of 268 megapixels (the page-* files) read or refused in at
# most 3 s.
# Usage: bench/hostile_inputs.sh [BUILD_DIR]   (default: build)
set -euo pipefail
BUILD_DIR="${1:-build}"
source "$(dirname "$0")/common.sh" /usr/bin/time
make_inputs="$root/$BUILD_DIR/bin/make_hostile_inputs"
[ -x "$make_inputs" ] || { echo "no $make_inputs: build first" >&2; exit 1; }
cd "$work"

"$make_inputs" "$work"
cp "$root/fuzz/corpus/image_png/text-chunk-1600-mb" text-chunk-1600-mb.png
"$cli" create >/dev/null

# Seconds and peak KiB of one verify, and the first line it printed on error.
measure() {
  local answer
  answer=$(/usr/bin/time -q -f '%e %M' -o time.txt "$cli" verify "$1" 2>&1 >/dev/null | head -n 2 | tr '\n' ' ' || true)
  read -r seconds kib <time.txt
  echo "$seconds $kib ${answer:-read}"
}

read -r ref_s ref_kib _ < <(measure DS106.bmp)
printf 'reference: verify of the default image %.2f s, %d MiB\n' "$ref_s" $((ref_kib / 1024))
printf '%-30s %10s %9s %8s  %s\n' file size seconds MiB answer
failed=0
for file in page-gray.png page-noisy.png page-rgba16.png page-baseline.jpg page-gray.bmp one-strip-deflate.tif one-strip-lzw.tif \
  one-strip-jpeg.tif 5000-pages.tif text-chunk-1600-mb.png 300-scans.jpg progressive-claims-16000.jpg; do
  read -r seconds kib answer < <(measure "$file")
  size=$(stat -c %s "$file")
  limit=10
  case "$file" in page-*) limit=3 ;; esac
  verdict=$(awk -v s="$seconds" -v k="$kib" -v l="$limit" 'BEGIN { print (s <= l && k <= 512 * 1024) ? "" : "  OVER TARGET" }')
  [ -z "$verdict" ] || failed=1
  printf '%-30s %10d %9.2f %8d  %s%s\n' "$file" "$size" "$seconds" $((kib / 1024)) "${answer:0:70}" "$verdict"
done
awk -v s="$ref_s" 'BEGIN { printf "(times are absolute; the reference above shows the speed of this machine)\n" }'
exit $failed
