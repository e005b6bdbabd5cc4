#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are missing, then
# configures and builds Dotsmith into build/. Uses sudo when not run as root.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t wanted < <(grep -v -e '^#' -e '^\s*$' scripts/packages.txt)
missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "${missing[@]}"
fi

# The language tests run the programs under these locales.
for locale in ja_JP en_US; do
  if ! locale -a | grep -qix "$locale.utf-\?8"; then
    "${sudo[@]}" localedef -i "$locale" -c -f UTF-8 -A /usr/share/locale/locale.alias "$locale.UTF-8"
  fi
done

source scripts/build-cache.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOTSMITH_WERROR=ON "${cache_args[@]}"
cmake --build build --parallel
