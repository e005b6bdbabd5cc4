#!/usr/bin/env bash
# Sets up, builds and starts Dotsmith.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ -x build/bin/dotsmith ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Dotsmith under Xvfb (xvfb-run), where it is not visible."
    echo "Use scripts/screenshot.sh to look at the dialog without a display."
    exec xvfb-run -a build/bin/dotsmith "$@"
  fi
  exec build/bin/dotsmith "$@"
fi
echo "build/bin/dotsmith was not built: build/ is configured with -DDOTSMITH_BUILD_GUI=OFF" >&2
exit 1
