# Sourced by the benchmark scripts: finds dotsmith-cli in BUILD_DIR (default
# build), checks the tools named as arguments and makes a work folder that is
# removed on exit. Sets $root, $cli and $work. The program's remembered font
# match and glyphs go to the work folder, so that other programs sharing the
# user's cache cannot make a run find them stale.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cli="$root/${BUILD_DIR:-build}/bin/dotsmith-cli"
[ -x "$cli" ] || { echo "no $cli: build first (bash scripts/setup.sh)" >&2; exit 1; }
for tool in hyperfine "$@"; do
  command -v "$tool" >/dev/null || { echo "missing $tool (see scripts/packages.txt)" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/dotsmith-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache"

# ImageMagick's own convert, not a wrapper that may stand before it in PATH
# and add a shell's start to the reference.
magick_convert() { if [ -x /usr/bin/convert ]; then echo /usr/bin/convert; else command -v convert; fi; }

# hyperfine_times CSV ROW: the mean and the median time in seconds of command
# ROW (1, 2, ...) of hyperfine's --export-csv file, as "MEAN MEDIAN".
hyperfine_times() { awk -F, -v row="$2" 'NR == row + 1 { print $2, $4 }' "$1"; }

# paired_runs ROUNDS PREPARE_A COMMAND_A PREPARE_B COMMAND_B
# Times two commands as a user's script runs them: each spawned by this shell
# right after its PREPARE (a shell command, not timed; it removes the old
# output), ROUNDS times each, alternating (A first in even rounds, B in odd
# ones), on the shell's own clock, output discarded. The commands are split
# into words and run without a shell. Prints, in milliseconds, the median of
# A, the median of B, their ratio, and the lower and upper quartile of the
# rounds' own ratios: "MEDIAN_A MEDIAN_B RATIO Q1 Q3".
paired_runs() {
  local rounds=$1 prepare_a=$2 command_a=$3 prepare_b=$4 command_b=$5 round side start end
  local -a a=() b=()
  set -f
  for ((round = 0; round < rounds; ++round)); do
    for side in $((round % 2)) $(((round + 1) % 2)); do
      if ((side == 0)); then
        eval "$prepare_a"
        start=${EPOCHREALTIME/./}
        $command_a >/dev/null
        end=${EPOCHREALTIME/./}
        a+=($((end - start)))
      else
        eval "$prepare_b"
        start=${EPOCHREALTIME/./}
        $command_b >/dev/null
        end=${EPOCHREALTIME/./}
        b+=($((end - start)))
      fi
    done
  done
  set +f
  paste -d ' ' <(printf '%s\n' "${a[@]}") <(printf '%s\n' "${b[@]}") | awk '
    function sorted(x, n, y,   i, j, t) {
      for (i = 1; i <= n; ++i) y[i] = x[i]
      for (i = 2; i <= n; ++i) for (j = i; j > 1 && y[j - 1] > y[j]; --j) { t = y[j]; y[j] = y[j - 1]; y[j - 1] = t }
    }
    function median(x, n,   y) { sorted(x, n, y); return n % 2 ? y[(n + 1) / 2] : (y[n / 2] + y[n / 2 + 1]) / 2 }
    function quartile(x, n, q,   y) { sorted(x, n, y); return y[int(q * (n - 1) + 0.5) + 1] }
    { a[NR] = $1; b[NR] = $2; r[NR] = $1 / $2 }
    END {
      ma = median(a, NR); mb = median(b, NR)
      printf "%.3f %.3f %.3f %.3f %.3f\n", ma / 1000, mb / 1000, ma / mb, quartile(r, NR, 0.25), quartile(r, NR, 0.75)
    }'
}

# report NAME_A NAME_B TARGET HYPERFINE_A HYPERFINE_B PAIRED
# Prints both ways' ratios of A to B against the target: hyperfine's means
# and medians (hyperfine_times' lines) and paired_runs' line.
report() {
  awk -v na="$1" -v nb="$2" -v target="$3" -v ha="$4" -v hb="$5" -v paired="$6" 'BEGIN {
    split(ha, a, " "); split(hb, b, " "); split(paired, p, " ")
    printf "  hyperfine:   %s %.1f ms, %s %.1f ms (means): ratio %.2f; medians %.2f (target <= %s)\n", na, a[1] * 1000, nb, b[1] * 1000, a[1] / b[1], a[2] / b[2], target
    printf "  paired runs: %s %.1f ms, %s %.1f ms (medians): ratio %.2f, rounds %.2f-%.2f (target <= %s)\n", na, p[1], nb, p[2], p[3], p[4], p[5], target
  }'
}
