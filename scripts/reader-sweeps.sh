#!/usr/bin/env bash
# The reader's hand-run sweeps, in four processes from fixed seeds, summed.
#
# Usage: scripts/reader-sweeps.sh captures [N] [MIX]
#            N captures of every kind from each of the seeds 1 to 4 (default
#            150), of layouts drawn uniformly (MIX "all", the default) or of
#            the layouts printed in practice (MIX "practical"); prints the
#            table of every kind.
#        scripts/reader-sweeps.sh wrong [N]
#            N random prints from each of the seeds 31 to 34 (default 1500;
#            SWEEP_SEEDS="41 42 43 44" for others); prints how many read, and
#            how many read wrong, with a holding checksum and without.
#            DOTSMITH_INKJET=1 makes every print an inkjet print,
#            DOTSMITH_SMALL=1 shows each through a view of 1.5 to 2.5 tiles,
#            and DOTSMITH_BLURRED=1 blurs every scan by sigma 1 to 1.6 pixels.
# Run it from a configured build (build/, or BUILD_DIR); it runs on cores 2-14.
# With SWEEP_KEEP=DIR the output of each process is kept in DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
binary="${BUILD_DIR:-build}/tests/code_reader_tests"
what="${1:-captures}"
out="$(mktemp -d)"
finish() {
  if [ -n "${SWEEP_KEEP:-}" ]; then mkdir -p "$SWEEP_KEEP" && cp "$out"/* "$SWEEP_KEEP"/; fi
  rm -rf "$out"
}
trap finish EXIT

pids=()
case "$what" in
  captures)
    cases="${2:-150}"
    mix="${3:-all}"
    for seed in 1 2 3 4; do
      DOTSMITH_SWEEP="$cases" DOTSMITH_SEED="$seed" DOTSMITH_MIX="$mix" taskset -c 2-14 "$binary" \
        --gtest_also_run_disabled_tests --gtest_filter='CodeReaderSweep.DISABLED_Captures' >"$out/$seed" 2>&1 &
      pids+=("$!")
    done
    for pid in "${pids[@]}"; do wait "$pid" || true; done
    grep -h ': read .* for ' "$out"/? || true
    echo "layouts: $mix, $cases of each kind from each of 4 seeds"
    # Rows "| kind | R of T read (P %) | W wrong |", summed over the seeds.
    cat "$out"/? | awk -F'|' '/^\| .* read \(/ {
        split($3, a, " "); split($4, b, " ");
        if (!($2 in total)) order[n++] = $2;
        read[$2] += a[1]; total[$2] += a[3]; wrong[$2] += b[1] }
      END { for (i = 0; i < n; ++i) { k = order[i];
        printf "|%s| %d of %d read (%.0f %%) | %d wrong |\n", k, read[k], total[k], 100 * read[k] / total[k], wrong[k] } }'
    ;;
  wrong)
    cases="${2:-1500}"
    for seed in ${SWEEP_SEEDS:-31 32 33 34}; do
      DOTSMITH_SWEEP="$cases" DOTSMITH_SEED="$seed" taskset -c 2-14 "$binary" \
        --gtest_also_run_disabled_tests --gtest_filter='CodeReaderSweep.DISABLED_NeverAWrongCode' >"$out/$seed" 2>&1 &
      pids+=("$!")
    done
    for pid in "${pids[@]}"; do wait "$pid" || true; done
    grep -h ': read .* for ' "$out"/* || true
    # Lines "sweep: R of T read, W wrong (C with a holding checksum)".
    cat "$out"/* | awk '/^sweep:/ { read += $2; total += $4; wrong += $6; ok += substr($8, 2) }
      END { printf "wrong-code sweep: %d of %d read, %d wrong (%d with a holding checksum)\n", read, total, wrong, ok }'
    ;;
  *)
    echo "usage: $0 captures [N] [all|practical] | wrong [N]" >&2
    exit 2
    ;;
esac
