#!/usr/bin/env bash
# Builds the Debian package from the Release tree in build/, checks it with lintian and the
# desktop validators, installs it with apt-get, runs both programs from the PATH, checks that
# every installed file is where a desktop expects it and that the manual pages describe the samples
# the program draws, then removes the package and checks that nothing of it is left. Run by
# scripts/test.sh after the Release build.
set -euo pipefail
cd "$(dirname "$0")/.."

step() { printf '\n== %s\n' "$*"; }
fail() { echo "package-test: $*" >&2; exit 1; }

# A package left installed by an interrupted run would hide what this one installs.
if dpkg-query -W -f='${Status}' gyrel 2>/dev/null | grep -q 'install ok installed'; then
  apt-get remove --purge -y gyrel >/dev/null
fi

step "package"
rm -f build/gyrel_*.deb
cmake --build build --target package
debs=(build/gyrel_*_amd64.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one build/gyrel_<version>_amd64.deb"
deb=${debs[0]}
echo "$deb"
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends

step "lintian"
lintian --fail-on error --display-level '>=warning' "$deb"
echo "lintian: no errors"

step "install"
apt-get install -y "./$deb"
files=$(dpkg -L gyrel)

step "installed files"
app=org.gyrel.Gyrel
expected=(
  /usr/bin/Gyrel /usr/bin/gyrel-render
  /usr/share/applications/$app.desktop /usr/share/metainfo/$app.metainfo.xml
  /usr/share/icons/hicolor/scalable/apps/$app.svg
  /usr/share/man/man1/Gyrel.1.gz /usr/share/man/man1/gyrel-render.1.gz
  /usr/share/bash-completion/completions/gyrel-render
  /usr/share/doc/gyrel/copyright /usr/share/doc/gyrel/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/$app.png")
done
for f in "${expected[@]}"; do
  [[ -f $f ]] || fail "$f is missing"
  echo "$f"
done
for size in 16 256; do
  file "/usr/share/icons/hicolor/${size}x${size}/apps/$app.png" | grep -q "$size x $size" ||
    fail "the ${size}px icon is not ${size}x${size}"
done
desktop-file-validate /usr/share/applications/$app.desktop
appstreamcli validate --no-net /usr/share/metainfo/$app.metainfo.xml
man -w gyrel-render
man -w Gyrel
MANWIDTH=80 man gyrel-render 2>/dev/null | grep -q -- '--like' || fail "gyrel-render(1) lacks --like"
scripts/check-manual-samples.sh gyrel-render "$(man -w Gyrel)" "$(man -w gyrel-render)"

step "run from the PATH"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && command -v gyrel-render && gyrel-render --quiet)
[[ -s $work/Gyrel100043_10001.png ]] || fail "gyrel-render wrote no PNG"
file "$work/Gyrel100043_10001.png"
gyrel-render --version
# The window program reads no command line: it starts offscreen and runs until it is stopped.
status=0
QT_QPA_PLATFORM=offscreen timeout -s TERM 3 Gyrel || status=$?
[[ $status -eq 124 ]] || fail "Gyrel ended by itself with status $status"
echo "Gyrel started offscreen and ran until stopped"

step "remove"
apt-get remove --purge -y gyrel
dpkg-query -W -f='${Status}' gyrel 2>/dev/null | grep -q 'install ok installed' &&
  fail "gyrel is still installed"
for f in $files; do
  # Shared folders (/usr, /usr/share/icons/...) stay; nothing of the package's own may.
  if [[ -f $f || -L $f ]]; then fail "$f is left after removal"; fi
done
[[ ! -e /usr/share/doc/gyrel ]] || fail "/usr/share/doc/gyrel is left after removal"
echo "nothing of gyrel is left"
