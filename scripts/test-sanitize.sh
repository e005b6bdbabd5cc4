#!/usr/bin/env bash
# Builds Dotsmith with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs the whole test suite there, GUI tests included. Any
# memory error, leak or undefined behaviour stops the test that hit it.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/build-cache.sh
cmake -S . -B build-asan -G Ninja "${cache_args[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOTSMITH_WERROR=ON -DDOTSMITH_SANITIZE=ON \
  -DDOTSMITH_BUILD_TESTS=ON -DDOTSMITH_BUILD_GUI=ON -DDOTSMITH_BUILD_BENCH=OFF
cmake --build build-asan --parallel

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The leak checker's own tracking of dynamically loaded TLS blocks crashes at
# exit in this toolchain once a process holds libraries with such blocks (the
# PDF module beside the image loaders' libraries); without it the leak check
# still runs.
export LSAN_OPTIONS=intercept_tls_get_addr=0
ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)"
