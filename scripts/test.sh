#!/usr/bin/env bash
# Sets up and builds Dotsmith, checks the formatting and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check-format.sh
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
