#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) twice, in two folders, and
# requires the same bytes; then checks it without installing it on this
# machine: its control fields and file list, lintian,
# the desktop entry, the metainfo, the manual pages, the bash completion, and
# the unpacked tree and a DESTDIR install run far enough to show that they
# find their resources and fonts.
#   bash scripts/test-package.sh [BUILD_FOLDER]
# The second build goes into BUILD_FOLDER-again.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-package}"
case $build in /*) ;; *) build=$PWD/$build ;; esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "test-package.sh: $*" >&2
  exit 1
}
step() { echo "== $*"; }

deb=$(bash scripts/package.sh "$build" | tail -n 1)

step "the same package twice"
# Another folder, a later time and a stricter umask must make the same bytes:
# nothing of the package may depend on where, when or by whom it was built.
again_deb=$( (umask 077 && bash scripts/package.sh "$build-again") | tail -n 1)
if ! cmp -s "$deb" "$again_deb"; then
  if command -v diffoscope >/dev/null; then
    diffoscope "$deb" "$again_deb" || true
  else
    # Which members differ, and the file lists and files of both.
    mkdir -p "$work/first.ar" "$work/second.ar"
    (cd "$work/first.ar" && ar x "$deb") && (cd "$work/second.ar" && ar x "$again_deb")
    for member in $(ar t "$deb"); do
      cmp -s "$work/first.ar/$member" "$work/second.ar/$member" || echo "differs: $member"
    done
    diff -u <(dpkg-deb -c "$deb") <(dpkg-deb -c "$again_deb") || true
    dpkg-deb -x "$deb" "$work/first" && dpkg-deb -x "$again_deb" "$work/second"
    diff -r -q "$work/first" "$work/second" || true
  fi
  fail "two builds of the same source made different packages: $deb and $again_deb"
fi
version=$(sed -n 's/^project(Dotsmith VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "dotsmith_${version}_${arch}.deb" ] || fail "package named $(basename "$deb")"

step "control fields"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = dotsmith ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = graphics ] || fail "Section: $(field Section)"
for name in Maintainer Homepage; do [ -n "$(field "$name")" ] || fail "no $name field"; done
# A summary line and an extended description below it.
[ "$(field Description | wc -l)" -ge 3 ] || fail "no extended description"
depends=$(field Depends)
# The fonts and audio libraries besides what the linked libraries give.
for package in fonts-liberation2 fonts-ipafont-gothic libsdl2-mixer-2.0-0 libc6 libqt6widgets6 libfreetype6 libpodofo0.9.8 \
  libfontconfig1 libavcodec59 libavformat59 libavfilter8 libebur128-1 libglib2.0-0 libcups2; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done

step "file list"
expected=(
  ./usr/bin/dotsmith
  ./usr/bin/dotsmith-cli
  "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/dotsmith/dotsmith-jpeg-read.so"
  "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/dotsmith/dotsmith-audio.so"
  "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/dotsmith/dotsmith-drives.so"
  "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/dotsmith/dotsmith-english.so"
  "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/dotsmith/dotsmith-pdf-read.so"
  "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/dotsmith/dotsmith-pdf-worker"
  "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/dotsmith/dotsmith-pdf.so"
  "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/dotsmith/dotsmith-png-read.so"
  "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/dotsmith/dotsmith-png-write.so"
  "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/dotsmith/dotsmith-print.so"
  "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/dotsmith/dotsmith-tags.so"
  "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/dotsmith/dotsmith-tiff-read.so"
  ./usr/share/applications/org.example.dotsmith.desktop
  ./usr/share/bash-completion/completions/dotsmith-cli
  ./usr/share/doc/dotsmith/changelog.gz
  ./usr/share/doc/dotsmith/copyright
)
for size in 16 22 24 32 48 64 128 256; do expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/dotsmith.png"); done
expected+=(
  ./usr/share/man/man1/dotsmith-cli.1.gz
  ./usr/share/man/man1/dotsmith.1.gz
  ./usr/share/metainfo/org.example.dotsmith.metainfo.xml
  ./usr/share/qt6/translations/dotsmith_en.qm
)
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort >"$work/files"
diff -u "$work/expected" "$work/files" || fail "the package's files differ from the list above"
tree="$work/tree"
dpkg-deb -x "$deb" "$tree"
for size in 16 22 24 32 48 64 128 256; do
  identify -format '%w %h %m\n' "$tree/usr/share/icons/hicolor/${size}x${size}/apps/dotsmith.png" |
    grep -qx "$size $size PNG" || fail "the ${size}x${size} icon is not a PNG of that size"
done

step "licence"
# Debian's machine-readable copyright file, and the metainfo, name the licence of LICENSE.
copyright=$tree/usr/share/doc/dotsmith/copyright
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
grep -qx 'License: GPL-3+' "$copyright" || fail "the copyright file does not say GPL-3+"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$tree/usr/share/metainfo/org.example.dotsmith.metainfo.xml" ||
  fail "the metainfo does not say GPL-3.0-or-later"

step "lintian"
lintian --fail-on error,warning --info "$deb" 2>&1 | grep -v '^running with root privileges' || true
lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian reports errors or warnings"

step "desktop entry and metainfo"
desktop=$tree/usr/share/applications/org.example.dotsmith.desktop
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
appstreamcli validate --no-net "$tree/usr/share/metainfo/org.example.dotsmith.metainfo.xml"
# The metainfo, the desktop entry and the icons agree with one another.
appstreamcli validate-tree --no-net "$tree"

step "manual pages"
export LC_ALL=C.UTF-8
for page in dotsmith dotsmith-cli; do
  MANWIDTH=80 man --warnings -l "$tree/usr/share/man/man1/$page.1.gz" >"$work/$page.txt" 2>"$work/$page.err" ||
    fail "man -l $page.1.gz failed: $(cat "$work/$page.err")"
  [ ! -s "$work/$page.err" ] || fail "man -l $page.1.gz: $(cat "$work/$page.err")"
  grep -q "^NAME" "$work/$page.txt" || fail "$page(1) has no NAME section"
done
grep -q -- "--screenshot" "$work/dotsmith.txt" || fail "dotsmith(1) lacks --screenshot"
grep -q "DOTSMITH_SETTINGS" "$work/dotsmith.txt" || fail "dotsmith(1) lacks the settings file's place"
# Every subcommand and each of its options, as the installed tool lists them.
cli=$tree/usr/bin/dotsmith-cli
subcommands=$("$cli" --help | sed -n '/^Subcommands:/,/^$/s/^  \([a-z][a-z0-9-]*\) .*/\1/p')
[ -n "$subcommands" ] || fail "dotsmith-cli --help lists no subcommands"
for subcommand in $subcommands; do
  grep -q "dotsmith-cli $subcommand " "$work/dotsmith-cli.txt" || fail "dotsmith-cli(1) lacks $subcommand"
  for option in $("$cli" "$subcommand" --help | grep '^  -' | grep -o -- '--[a-z][a-z0-9-]*'); do
    grep -q -- "$option" "$work/dotsmith-cli.txt" || fail "dotsmith-cli(1) lacks $subcommand $option"
  done
done

step "bash completion"
completed=$(PATH="$tree/usr/bin:$PATH" bash -c '
  source "$1"
  COMP_WORDS=(dotsmith-cli ""); COMP_CWORD=1; _dotsmith_cli; echo "${COMPREPLY[*]}"
  COMP_WORDS=(dotsmith-cli create --dot-size ""); COMP_CWORD=3; _dotsmith_cli; echo "${COMPREPLY[*]}"
  COMP_WORDS=(dotsmith-cli create --no-f); COMP_CWORD=2; _dotsmith_cli; echo "${COMPREPLY[*]}"
' _ "$tree/usr/share/bash-completion/completions/dotsmith-cli")
[ "$completed" = "$(echo $subcommands)"$'\n'"1 2"$'\n'"--no-frame" ] || fail "bash completion gave: $completed"

step "the installed programs find their resources and fonts"
DESTDIR="$work/destdir" cmake --install "$build" >/dev/null
# The same files as the package, unstripped.
(cd "$work/destdir" && find . ! -type d | sort) | diff -u "$work/expected" - || fail "DESTDIR install differs"
# No settings file but the one named here, so that every run starts alike.
export DOTSMITH_SETTINGS="$work/no-settings.ini" HOME="$work/home" QT_QPA_PLATFORM=offscreen
unset XDG_CONFIG_HOME
for run in build tree destdir; do
  case $run in
    build) bin=$build/bin ;;
    tree) bin=$tree/usr/bin ;;
    destdir) bin=$work/destdir/usr/bin ;;
  esac
  mkdir -p "$work/$run"
  (cd "$work/$run" && "$bin/dotsmith-cli" create >stdout 2>stderr) || fail "$run: dotsmith-cli create failed"
  # A missing font would show as a notice here.
  [ ! -s "$work/$run/stderr" ] || fail "$run: dotsmith-cli create: $(cat "$work/$run/stderr")"
  # A PDF needs the PDF module, which the program finds from its own folder.
  (cd "$work/$run" && "$bin/dotsmith-cli" create --format pdf >/dev/null 2>pdf-stderr) ||
    fail "$run: dotsmith-cli create --format pdf failed: $(cat "$work/$run/pdf-stderr")"
  pdfinfo "$work/$run/DS106.pdf" | grep -q "^Page size: *92.16 x 92.16 pts" || fail "$run: the PDF has another page size"
  # Reading it back needs the PDF reading module, found the same way.
  "$bin/dotsmith-cli" verify "$work/$run/DS106.pdf" >"$work/$run/verify" 2>&1 ||
    fail "$run: dotsmith-cli verify of its own PDF failed: $(cat "$work/$run/verify")"
  # The English texts need the translation file and the module that reads it.
  english=$(LC_ALL=en_US.UTF-8 "$bin/dotsmith-cli" create --keydot-offset 9 --output-folder "$work/$run" 2>&1 | head -n 1) || true
  [ "$english" = "Give a key dot offset from 1 to 4" ] || fail "$run: no English under en_US.UTF-8: $english"
  "$bin/dotsmith" --screenshot "$work/$run/main-dialog.png" 2>"$work/$run/gui-stderr" || fail "$run: screenshot failed"
  [ -s "$work/$run/main-dialog.png" ] || fail "$run: no screenshot"
done
for run in tree destdir; do
  cmp "$work/build/DS106.bmp" "$work/$run/DS106.bmp" || fail "$run: the default image differs from the build's"
  cmp "$work/build/stdout" "$work/$run/stdout" || fail "$run: dotsmith-cli create printed otherwise"
  compare -metric AE "$work/build/main-dialog.png" "$work/$run/main-dialog.png" null: 2>"$work/diff" ||
    fail "$run: the dialog looks otherwise than the build's ($(cat "$work/diff") pixels)"
done
[ ! -e "$work/no-settings.ini" ] || fail "a screenshot wrote the settings file"
# The one thing a run may keep in the home folder is the font lookup's cache.
if [ -e "$work/home" ]; then
  others=$(cd "$work/home" && find . ! -type d ! -path './.cache/dotsmith/*')
  [ -z "$others" ] || fail "a run left files in the home folder: $others"
fi
echo "package checks passed: $deb"
