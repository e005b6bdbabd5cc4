# Sourced by the build scripts. When ccache is installed, every compiler call
# goes through it, so that a fresh checkout rebuilds only the files whose
# inputs changed since any earlier build on this machine. Paths under the
# checkout are hashed relative to it, and the build folder is left out of the
# hash, so checkouts in different folders share their objects.
cache_args=()
if command -v ccache >/dev/null 2>&1; then
  CCACHE_BASEDIR="$(pwd -P)"
  export CCACHE_BASEDIR
  export CCACHE_NOHASHDIR=true
  cache_args=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
