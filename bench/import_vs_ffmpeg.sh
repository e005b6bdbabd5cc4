#!/usr/bin/env bash
# Times the import of a folder of 32 three-minute WAV recordings against a
# loop of ffmpeg encoding the same files one by one to 128 kbit/s MP3,
# measured in the same run, and reports the import's peak memory.
# Targets: <= 0.35x the loop's time on 4 or more cores; peak memory
# <= 64 MB + 16 MB per worker (one worker per core).
# Usage: bench/import_vs_ffmpeg.sh [BUILD_DIR]   (default: build)
set -euo pipefail
BUILD_DIR="${1:-build}"
source "$(dirname "$0")/common.sh" ffmpeg sox /usr/bin/time

inputs="$work/recordings"
mkdir "$inputs"
for n in $(seq -w 1 32); do
  # Speech-like material: noise shaped by a slow tremolo, stereo, 44.1 kHz.
  sox -n -r 44100 -c 2 "$inputs/take$n.wav" synth 180 pinknoise tremolo 3 60 vol -12dB
done
cat >"$work/loop.sh" <<LOOP
set -e
rm -rf "$work/loop"; mkdir "$work/loop"
for f in "$inputs"/*.wav; do
  ffmpeg -v error -nostdin -i "\$f" -codec:a libmp3lame -b:a 128k "$work/loop/\$(basename "\$f" .wav).mp3"
done
LOOP

hyperfine -N -w 1 -r 3 --export-csv "$work/times.csv" \
  --prepare "bash -c 'rm -rf $work/root && mkdir $work/root'" \
  "$cli import $work/root --folder 1 $inputs" \
  "bash $work/loop.sh" >/dev/null
rm -rf "$work/root" && mkdir "$work/root"
/usr/bin/time -f '%M' -o "$work/peak" "$cli" import "$work/root" --folder 1 "$inputs" >/dev/null
written=$(find "$work/root/D2313001" -name 'DS*.MP3' | wc -l)
[ "$written" -eq 32 ] || { echo "the import wrote $written files, not 32" >&2; exit 1; }
cores=$(nproc)
awk -F, -v peak="$(cat "$work/peak")" -v cores="$cores" 'NR == 2 { ours = $2 } NR == 3 { theirs = $2 } END {
  workers = cores < 32 ? cores : 32
  printf "import of 32 x 3 min WAV: dotsmith-cli %.2f s, ffmpeg loop %.2f s: ratio %.2f (target <= 0.35 on >= 4 cores; %d cores here)\n",
    ours, theirs, ours / theirs, cores
  printf "peak memory %.1f MB with %d workers (target <= %d MB)\n", peak / 1024, workers, 64 + 16 * workers
}' "$work/times.csv"
