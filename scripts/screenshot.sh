#!/usr/bin/env bash
# Draws the main dialog and the About box into PNG files without a display:
#   bash scripts/screenshot.sh [FOLDER]    (default: build/screenshots)
# Builds first when build/bin/dotsmith is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
folder="${1:-build/screenshots}"
if [ ! -x build/bin/dotsmith ]; then bash scripts/setup.sh; fi
mkdir -p "$folder"
export QT_QPA_PLATFORM=offscreen
build/bin/dotsmith --screenshot "$folder/main-dialog.png"
build/bin/dotsmith --screenshot "$folder/about-box.png" --about
echo "wrote $folder/main-dialog.png and $folder/about-box.png"
