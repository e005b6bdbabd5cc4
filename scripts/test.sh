#!/usr/bin/env bash
# Sets up and builds Dotsmith, checks the formatting and runs the whole test
# suite; builds the Debian package and checks it; then runs the suite again
# under the sanitizers and runs each fuzz target for a short time. Each stage
# says how long it took, and the run ends with the list of them.
set -euo pipefail
cd "$(dirname "$0")/.."

timings=()
stage() {
  local name="$1" start=$SECONDS
  shift
  "$@"
  timings+=("$(printf '%6d s  %s' $((SECONDS - start)) "$name")")
  echo "== stage '$name' took $((SECONDS - start)) s"
}

stage setup bash scripts/setup.sh
stage format bash scripts/check-format.sh
stage tests ctest --test-dir build --output-on-failure --parallel "$(nproc)"
stage package bash scripts/test-package.sh
stage sanitizers bash scripts/test-sanitize.sh
stage fuzz bash scripts/test-fuzz.sh
printf '%s\n' "== stages:" "${timings[@]}" "$(printf '%6d s  in all' "$SECONDS")"
