#!/usr/bin/env bash
# check-package.sh BUILD_DIR: builds the Debian package of a built tree twice into temporary
# folders and checks that both are the same bytes, then the package's fields, its files
# (installed-files.txt under /usr) and lintian's pedantic verdict.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# pack FOLDER: prints the path of the package made there.
pack() {
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$1" >"$1.log" 2>&1 ||
        { cat "$1.log" >&2; exit 1; }
    local debs=("$1"/kvadron_*.deb)
    [[ -f "${debs[0]}" ]] || { echo "FAIL: cpack made no kvadron_*.deb" >&2; exit 1; }
    echo "${debs[0]}"
}
deb="$(pack "$work/first")"
# A second later, so that a time stamp taken from the clock would differ.
sleep 1
again="$(pack "$work/second")"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

cmp "$deb" "$again" >&2 || fail "packing the same build twice gives different packages"

[[ "$(dpkg-deb -f "$deb" Package)" == kvadron ]] || fail "the package is not named kvadron"
[[ "$(dpkg-deb -f "$deb" Section)" == games ]] || fail "the package is not in the games section"
[[ -n "$(dpkg-deb -f "$deb" Description | sed -n 2p)" ]] || fail "the package has no long description"
# The libraries' packages: as dpkg-shlibdeps finds them, and SDL2, which the programs load at
# run time where it cannot look.
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libqt6widgets6 libqt6gui6 libsdl2-2.0-0 libstdc++6; do
    [[ "$depends" == *"$library "* ]] || fail "the package does not depend on $library: $depends"
done
# Qt's own Russian texts, which the game loads by file name.
[[ "$depends" == *"qt6-translations-l10n"* ]] || fail "the package does not depend on qt6-translations-l10n: $depends"

expected="$(dirname "$0")/installed-files.txt"
gst_plugindir="$(pkg-config --variable=pluginsdir gstreamer-1.0)"
diff <(sed "s|^GSTPLUGINDIR/|${gst_plugindir#/usr/}/|;s|^|usr/|" "$expected" | sort) \
    <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort) ||
    fail "the package's files differ from installed-files.txt (< missing, > unexpected)"

# Every time, owner and order in the package is fixed: the release's time from the changelog.
epoch="$(dpkg-parsechangelog -l "$(dirname "$0")/../../packaging/debian/changelog" -STimestamp)"
stamp="$(TZ=UTC0 date -d "@$epoch" '+%Y-%m-%d %H:%M')"
dpkg-deb -c "$deb" | awk -v stamp="$stamp" '$2 != "root/root" || $4 " " $5 != stamp' >"$work/odd-entries"
[[ ! -s "$work/odd-entries" ]] || fail "entries not owned by root or not stamped $stamp: $(cat "$work/odd-entries")"

# The desktop's menu starts the game where the package puts it.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/kvadron.desktop >"$work/desktop"
grep -qx 'Exec=/usr/games/kvadron' "$work/desktop" || fail "the desktop entry does not start /usr/games/kvadron"

# No error and no warning even when pedantic (an accepted one carries an override in the
# package, with its reason), and none of the hardening tags, whatever their level.
lintian --pedantic --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
    fail "lintian finds errors or warnings"
grep -v '^running with root privileges' "$work/lintian.log" >&2 || true
if grep -q ': hardening-' "$work/lintian.log"; then
    fail "lintian finds the programs not hardened: $(grep ': hardening-' "$work/lintian.log")"
fi

if ((failures)); then
    echo "$failures problem(s) with the package" >&2
    exit 1
fi
echo "package: $(basename "$deb"), $(wc -l <"$expected") files, packed twice alike, lintian --pedantic without errors or warnings"
