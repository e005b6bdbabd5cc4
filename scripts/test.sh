#!/usr/bin/env bash
# Sets up and builds Dotsmith, checks the formatting and runs the whole test
# suite; builds the Debian package and checks it; then runs the suite again
# under the sanitizers and runs each fuzz target for a short time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check-format.sh
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
bash scripts/test-package.sh
bash scripts/test-sanitize.sh
bash scripts/test-fuzz.sh
