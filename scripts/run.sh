#!/usr/bin/env bash
# Sets up, builds and starts Dotsmith.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ -x build/bin/dotsmith ]; then
  exec build/bin/dotsmith "$@"
fi
exec build/bin/dotsmith-cli create "$@"
