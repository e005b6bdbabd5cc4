#!/usr/bin/env bash
# Builds the Debian package dotsmith_<version>_<arch>.deb in build-package/:
# a build configured for /usr, without tests and benchmarks, with Debian's
# hardening flags. Prints the package's path as its last line.
#   bash scripts/package.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-package}"

flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DDOTSMITH_BUILD_TESTS=OFF -DDOTSMITH_BUILD_BENCH=OFF -DDOTSMITH_WERROR=ON \
  "-DCMAKE_C_FLAGS=$(flags CPPFLAGS) $(flags CFLAGS)" "-DCMAKE_CXX_FLAGS=$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(flags LDFLAGS)" >/dev/null
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
rm -f "$build"/dotsmith_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
packages=("$build"/dotsmith_*.deb)
if [ "${#packages[@]}" -ne 1 ] || [ ! -f "${packages[0]}" ]; then
  echo "package.sh: cpack made no single package in $build" >&2
  exit 1
fi
echo "${packages[0]}"
