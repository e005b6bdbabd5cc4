#!/usr/bin/env bash
# Builds the Debian package dotsmith_<version>_<arch>.deb in build-package/:
# a build configured for /usr, without tests and benchmarks, with Debian's
# hardening flags. Prints the package's path as its last line.
#   bash scripts/package.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-package}"

# Two builds of one commit make the same package: everything dated takes the
# time of the last commit (unless SOURCE_DATE_EPOCH is given), which the tools
# read from the environment (rcc for the icon resource, help2man, cpack), and
# files and folders get their modes whatever the caller's umask, as
# dpkg-buildpackage makes them.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) || SOURCE_DATE_EPOCH=$(stat -c %Y packaging/changelog)
fi
export SOURCE_DATE_EPOCH
umask 022
mkdir -p "$build"
# Debian's flags map the source folder to "."; the build folder is mapped too,
# so that its name leaves no trace in the programs. They are stripped as
# Debian strips them.
flags() {
  local flags
  flags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1")
  case $1 in CFLAGS | CXXFLAGS) flags+=" -ffile-prefix-map=$(cd "$build" && pwd)=." ;; esac
  echo "$flags"
}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DDOTSMITH_BUILD_TESTS=OFF -DDOTSMITH_BUILD_BENCH=OFF -DDOTSMITH_WERROR=ON \
  "-DCMAKE_C_FLAGS=$(flags CPPFLAGS) $(flags CFLAGS)" "-DCMAKE_CXX_FLAGS=$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(flags LDFLAGS)" "-DCMAKE_MODULE_LINKER_FLAGS=$(flags LDFLAGS)" \
  "-DCMAKE_STRIP=$PWD/packaging/strip-like-debian.sh" >/dev/null
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
rm -f "$build"/dotsmith_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
packages=("$build"/dotsmith_*.deb)
if [ "${#packages[@]}" -ne 1 ] || [ ! -f "${packages[0]}" ]; then
  echo "package.sh: cpack made no single package in $build" >&2
  exit 1
fi
echo "${packages[0]}"
