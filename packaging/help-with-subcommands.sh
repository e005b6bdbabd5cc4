#!/bin/sh
# Answers help2man for PROGRAM: --version as PROGRAM does, --help with
# PROGRAM's help followed by the options of every subcommand that help lists,
# so that the manual page grows with the program and never drifts from it.
#   help-with-subcommands.sh PROGRAM --help|--version
set -eu
program=$1
shift
case "${1:-}" in
  --version) exec "$program" --version ;;
  --help) ;;
  *) echo "usage: $0 PROGRAM --help|--version" >&2; exit 2 ;;
esac
help=$("$program" --help)
printf '%s\n' "$help"
# The names listed under "Subcommands:", one a line, up to the next blank line.
subcommands=$(printf '%s\n' "$help" | sed -n '/^Subcommands:/,/^$/s/^  \([a-z][a-z0-9-]*\) .*/\1/p')
for subcommand in $subcommands; do
  sub_help=$("$program" "$subcommand" --help)
  # Headed by its usage line; then its summary and the lines of its arguments
  # and options, without their headings and the help option that every
  # subcommand has.
  printf '\n%s:\n' "$(printf '%s\n' "$sub_help" | sed -n 's/^Usage: //p')"
  printf '%s\n' "$sub_help" | sed -e '/^Usage: /d' -e '/^Options:$/d' -e '/^Positionals:$/d' \
    -e '/^  -h,--help /d' -e '/^$/d' -e '1s/$/\n/' -e '/^[^ ]/s/^/  /'
done
