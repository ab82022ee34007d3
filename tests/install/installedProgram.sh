#!/usr/bin/env bash
# Installs the built program the two ways a user does, and runs what was installed:
#   - `cmake --install` into a prefix whose path holds a space, run from there;
#   - the Debian package that `cpack -G DEB` makes, installed with apt-get, run as
#     /usr/bin/tickwell, installed again while it runs, then removed, every file of it gone.
# The package steps need root (as CI has); otherwise they are said to be skipped.
# Arguments: the build folder, the installed-program test.
set -euo pipefail
build=$1
test_program=$2
work=$(mktemp -d)
installed=""
cleanup() {
    [[ -n $installed ]] && apt-get remove -y -qq tickwell >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

validate_tree() { # the entry, the metadata and the icon where the desktop looks for them
    local prefix=$1 id=io.github.tickwell.Tickwell
    desktop-file-validate "$prefix/share/applications/$id.desktop"
    # The tree as a whole: the metadata names an entry and an icon that are really there.
    appstreamcli validate-tree --no-net "$prefix" >/dev/null
    for size in 16 22 24 32 48 64 128 256; do
        file "$prefix/share/icons/hicolor/${size}x$size/apps/$id.png" |
            grep -q "PNG image data, $size x $size"
    done
    test -s "$prefix/share/icons/hicolor/scalable/apps/$id.svg"
    test -s "$prefix/share/tickwell/empty.twt" && test -s "$prefix/share/tickwell/tickwell.html"
}

echo "== cmake --install into a prefix with a space"
prefix="$work/prefix with space"
cmake --install "$build" --prefix "$prefix" >/dev/null
validate_tree "$prefix"
TICKWELL_BINARY="$prefix/bin/tickwell" "$test_program"

echo "== the Debian package"
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null)
package=$(ls "$work"/tickwell_*_*.deb)
dpkg-deb --field "$package" Package Version Architecture Depends
dpkg-deb --extract "$package" "$work/unpacked"
validate_tree "$work/unpacked/usr"
if [[ $(id -u) -ne 0 ]]; then
    echo "SKIPPED: installing the package needs root (apt-get install ./$(basename "$package"))"
    exit 0
fi
if dpkg-query -W -f='${Status}' tickwell 2>/dev/null | grep -q 'install ok installed'; then
    echo "SKIPPED: a tickwell package is installed on this machine already; it is left alone"
    exit 0
fi
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq -o DPkg::Lock::Timeout=300 "$package" >/dev/null
installed=yes
test "$(/usr/bin/tickwell --version)" = "tickwell $(dpkg-deb --field "$package" Version)"
mapfile -t files < <(dpkg -L tickwell | while read -r f; do [[ -f $f ]] && echo "$f"; done)
reinstall="apt-get install -y -qq -o DPkg::Lock::Timeout=300 --reinstall '$package' >/dev/null"
TICKWELL_BINARY=/usr/bin/tickwell TICKWELL_UPGRADE_COMMAND=$reinstall "$test_program"
apt-get remove -y -qq -o DPkg::Lock::Timeout=300 tickwell >/dev/null
installed=""
for f in "${files[@]}"; do
    if [[ -e $f ]]; then echo "left behind after removal: $f" >&2; exit 1; fi
done
echo "removed: ${#files[@]} files gone"
