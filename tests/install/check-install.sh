#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts both programs from there, with a home of
# their own: the installed layout must find every shipped file without the build folder. Then the
# distribution's validators check the desktop entry, the metadata and the collection file type, and
# lintian the Debian package made from the build (an error of lintian fails the check).
# Usage: check-install.sh BUILD_DIR SOURCE_DIR   (exit status 77: the validators are missing)
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/reelnest-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

# Every shipped file lies in share/reelnest and none beside the programs, so the programs can only
# find them by the installed path. The program reads its files from the folder beside it in the
# build: whatever lies there and is not a program (the data files, and what the build makes, such as
# the definitions file and the demo collection) must be installed.
share="$prefix/share/reelnest"
while read -r file; do
  [ -f "$share/$file" ] || fail "not installed: share/reelnest/$file"
done < <(cd "$source/data" && find . -type f -printf '%P\n')
while read -r file; do
  [ -f "$share/$file" ] || fail "not installed: share/reelnest/$file (the build puts it beside the programs)"
done < <(cd "$build/bin" && find . -type f ! -perm -u+x -printf '%P\n')
for file in mdd2e.txt demo.bak; do
  [ -f "$share/$file" ] || fail "not installed: share/reelnest/$file"
done
[ ! -e "$prefix/bin/language" ] || fail "shipped files installed beside the programs"
for file in bin/reelnest bin/reelnest-cli share/applications/org.virelon.Reelnest.desktop \
  share/metainfo/org.virelon.Reelnest.metainfo.xml share/mime/packages/org.virelon.Reelnest.xml \
  share/icons/hicolor/scalable/apps/org.virelon.Reelnest.svg share/icons/hicolor/48x48/apps/org.virelon.Reelnest.png \
  share/man/man1/reelnest.1.gz share/man/man1/reelnest-cli.1.gz share/doc/reelnest/copyright \
  share/doc/reelnest/changelog.Debian.gz; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
# The man page of the tool is its --help.
zcat "$prefix/share/man/man1/reelnest-cli.1.gz" >"$work/reelnest-cli.1"
grep -q "backup DATABASE FILE" "$work/reelnest-cli.1" || fail "the man page of reelnest-cli does not hold its --help text"
for command in $("$prefix/bin/reelnest-cli" --help | sed -n "/^commands:/,/^$/s/^  \([a-z][a-z-]*\).*/\1/p" | grep -vx help); do
  grep -q "^\\.SS ${command//-/\\\\-}$" "$work/reelnest-cli.1" || fail "the man page of reelnest-cli has no section for $command"
done

# Settings, data folders, the instance lock and Firebird's lock files of this check only.
mkdir -p "$work/home" "$work/config/Virelon" "$work/data" "$work/cache" "$work/runtime" "$work/tmp"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" FIREBIRD_LOCK="$work/firebird-lock"
export QT_QPA_PLATFORM=offscreen REELNEST_UNATTENDED=1
unset REELNEST_PROGRAM_FOLDER REELNEST_DATABASE REELNEST_DEFINITIONS
printf '[Options]\nShowSplash=0\n' >"$XDG_CONFIG_HOME/Virelon/Reelnest.conf"

collection="$work/My Films.fdb"
"$prefix/bin/reelnest-cli" create "$collection" >/dev/null
info=$("$prefix/bin/reelnest-cli" info "$collection" 2>"$work/cli.err")
[ ! -s "$work/cli.err" ] || fail "reelnest-cli info complained: $(cat "$work/cli.err")"
grep -q '^version ' <<<"$info" || fail "reelnest-cli info printed no version: $info"

# The program starts as the menu entry's command does, on a collection chosen in the file manager:
# no first-start dialog, the collection opened. The screenshot mode ends it once the window shows.
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/org.virelon.Reelnest.desktop")
[ "${exec_line%% *}" = reelnest ] || fail "the menu entry does not start reelnest: $exec_line"
start() {
  REELNEST_SCREENSHOT="$work/window.png" PATH="$prefix/bin:$PATH" timeout 120 reelnest "$@" 2>"$work/program.err" ||
    fail "reelnest $* ended with status $?: $(cat "$work/program.err")"
}
start "$collection"
[ -f "$work/window.png" ] || fail "the main window never showed"
# The definitions working copy is made from the shipped file.
[ -f "$XDG_DATA_HOME/Reelnest/Temp/mdd2e.txt" ] || fail "the shipped definitions file was not found"
grep -qF "DB%20Location=$collection" "$XDG_CONFIG_HOME/Virelon/Reelnest.conf" ||
  fail "the collection given on the command line was not the one open"

# A collection that is not there is reported; the program opens the last one instead.
rm -f "$work/window.png"
start "$work/Gone.fdb"
grep -qF "The collection $work/Gone.fdb does not exist." "$work/program.err" ||
  fail "a missing collection was not reported: $(cat "$work/program.err")"
[ -f "$work/window.png" ] || fail "the program did not fall back to the last collection"

missing=()
command -v desktop-file-validate >/dev/null || missing+=(desktop-file-utils)
command -v appstreamcli >/dev/null || missing+=(appstream)
command -v update-mime-database >/dev/null || missing+=(shared-mime-info)
command -v lintian >/dev/null || missing+=(lintian)
command -v dpkg-shlibdeps >/dev/null || missing+=(dpkg-dev)
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIPPED the metadata checks: ${missing[*]} not installed (scripts/install-deps installs them)"
  exit 77
fi
desktop-file-validate "$prefix/share/applications/org.virelon.Reelnest.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/org.virelon.Reelnest.metainfo.xml" >"$work/appstream.log" ||
  fail "appstreamcli validate: $(cat "$work/appstream.log")"
# The file type loads, and claims .fdb files with the low weight that leaves them to any other owner.
update-mime-database "$prefix/share/mime" 2>"$work/mime.log" || fail "update-mime-database: $(cat "$work/mime.log")"
grep -q '^10:application/x-reelnest-collection:\*\.fdb$' "$prefix/share/mime/globs2" ||
  fail "the collection type's glob: $(grep fdb "$prefix/share/mime/globs2")"

# The Debian package, made as scripts/package makes it (into a folder of this check), as lintian
# judges it (unstripped programs, a missing copyright file or changelog, an uncompressed man page are
# its errors); its warnings are shown, its errors fail the check.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(tail -20 "$work/cpack.log")"
package=$(find "$work/package" -maxdepth 1 -name 'reelnest_*.deb' | head -1)
[ -n "$package" ] || fail "cpack made no package: $(tail -20 "$work/cpack.log")"
dpkg-deb --contents "$package" >"$work/contents.txt"
grep -q '\./usr/share/reelnest/demo\.bak$' "$work/contents.txt" || fail "the package has no demo.bak"
lintian --fail-on error --tag-display-limit 0 "$package" >"$work/lintian.log" 2>&1 || {
  cat "$work/lintian.log" >&2
  fail "lintian found errors in the package"
}
cat "$work/lintian.log"
echo "installed layout, programs, metadata and package checked"
