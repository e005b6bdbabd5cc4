#!/usr/bin/env bash
# Draws every window into PNG files without a display, for review:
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
for window in about sheet calibration profiles progress; do
  build/bin/dotsmith --screenshot "$folder/$window.png" --window "$window"
done
echo "wrote $folder/main-dialog.png and $folder/{about,sheet,calibration,profiles,progress}.png"
