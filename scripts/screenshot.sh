#!/usr/bin/env bash
# Draws the main dialog and the About box into PNG files without a display:
#   bash scripts/screenshot.sh [FOLDER]    (default: build/screenshots)
# Brings build/ up to date first (sets it up when it is not configured yet),
# so that the pictures show the current sources.
set -euo pipefail
cd "$(dirname "$0")/.."
folder="${1:-build/screenshots}"
if [ -f build/CMakeCache.txt ]; then cmake --build build --target dotsmith; else bash scripts/setup.sh; fi
mkdir -p "$folder"
export QT_QPA_PLATFORM=offscreen
build/bin/dotsmith --screenshot "$folder/main-dialog.png"
build/bin/dotsmith --screenshot "$folder/about-box.png" --about
echo "wrote $folder/main-dialog.png and $folder/about-box.png"
