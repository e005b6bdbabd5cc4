# Sourced by the benchmark scripts: finds dotsmith-cli in BUILD_DIR (default
# build), checks the tools named as arguments and makes a work folder that is
# removed on exit. Sets $root, $cli and $work.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cli="$root/${BUILD_DIR:-build}/bin/dotsmith-cli"
[ -x "$cli" ] || { echo "no $cli: build first (bash scripts/setup.sh)" >&2; exit 1; }
for tool in hyperfine "$@"; do
  command -v "$tool" >/dev/null || { echo "missing $tool (see scripts/packages.txt)" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/dotsmith-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
