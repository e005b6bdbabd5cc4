#!/bin/sh
# The strip of the package's programs and modules, as Debian's dh_strip does
# it: besides the symbols, the compiler's notes (.comment, .note) go too.
exec strip --remove-section=.comment --remove-section=.note "$@"
