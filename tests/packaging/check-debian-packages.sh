#!/usr/bin/env bash
# check-debian-packages.sh SOURCE_DIR: the Debian packages as a user gets them. scripts/package
# builds them from a copy of the sources (without the tests, which the build has run already)
# and checks them and the source package with lintian --pedantic. Then, as root on this
# machine: the same packages under a lower version are installed and upgraded to the new ones;
# the installed programs, library, plugin and file type are used; and each package is removed
# in the order of their dependencies, with no file of it left, and purged. A player's records
# in a made-up home stay byte for byte throughout. Whatever the test installs is purged again
# at its end, even when it fails.
set -euo pipefail
source="$(cd "$1" && pwd)"
if ((EUID != 0)); then
    echo "check-debian-packages.sh: installs packages, so it needs root" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt_get() { apt-get -y -qq -o Dpkg::Use-Pty=0 -o DPkg::Lock::Timeout=300 "$@"; }
known() { dpkg-query -W -f '${db:Status-Abbrev}' "$1" 2>/dev/null | grep -q '^.[^n]'; }
installed_packages() {
    dpkg-query -W -f '${db:Status-Abbrev} ${Package}\n' | awk '$1 ~ /^.i/ {print $2}' | sort
}

# What depends on a package goes before it, the debug symbols first.
ours=(kvadron ymtool gstreamer1.0-kvadron-ym libkvadron-ym-doc libkvadron-ym-dev libkvadron-ym0)
candidates=()
for package in "${ours[@]}"; do candidates+=("$package-dbgsym"); done
candidates+=("${ours[@]}")
for package in "${candidates[@]}"; do
    if known "$package"; then
        echo "check-debian-packages.sh: $package is installed here; the test would replace it" >&2
        exit 1
    fi
done

work="$(mktemp -d)"
# apt reads the local packages as its own unprivileged user.
chmod 755 "$work"
installed_packages >"$work/installed-before"
# Ours go again, in their order, then what apt brought in for them: the packages it marks as
# installed automatically (what someone installs by hand meanwhile stays).
cleanup() {
    local package added
    for package in "${candidates[@]}"; do
        if known "$package"; then dpkg --purge "$package" >/dev/null 2>&1 || true; fi
    done
    added="$(comm -12 <(comm -13 "$work/installed-before" <(installed_packages)) \
        <(apt-mark showauto | sort))"
    if [[ -n "$added" ]]; then
        # shellcheck disable=SC2086 # one word per package
        apt_get purge $added >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

DEB_BUILD_OPTIONS="nocheck${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}" \
    "$source/scripts/package" "$work/new" >"$work/package.log" 2>&1 ||
    { cat "$work/package.log" >&2; exit 1; }
version="$(dpkg-parsechangelog -l "$source/debian/changelog" -SVersion)"
# deb PACKAGE: the path of PACKAGE's new .deb (a name that matches nothing when there is none).
deb() {
    local found=("$work/new/${1}_${version}_"*.deb)
    echo "${found[0]}"
}
debs=("$work"/new/*.deb)
packages=()
for package in "${candidates[@]}"; do
    if [[ -f "$(deb "$package")" ]]; then packages+=("$package"); fi
done
for package in "${ours[@]}"; do
    [[ -f "$(deb "$package")" ]] || fail "no package $package among ${debs[*]##*/}"
done
((${#debs[@]} == ${#packages[@]})) || fail "packages of other names among ${debs[*]##*/}"
((failures == 0)) || exit 1

# The previous version: the same packages under a lower version, with the exact versions of
# their dependencies on each other lowered with them.
previous="0~$version"
mkdir -p "$work/old"
for new in "${debs[@]}"; do
    tree="$work/old/tree"
    dpkg-deb -R "$new" "$tree"
    sed -i -e "s/^Version: .*/Version: $previous/" -e "s/(= $version)/(= $previous)/g" \
        "$tree/DEBIAN/control"
    dpkg-deb --root-owner-group -b "$tree" "$work/old/" >/dev/null
    rm -rf "$tree"
done

# A player's home with records of their own, which no step may touch.
home="$work/home"
records="$home/.local/share/kvadron/res.res"
mkdir -p "$(dirname "$records")"
printf 'Вася...............1200\r\n' >"$records"
cp "$records" "$work/records"
records_kept() {
    cmp -s "$work/records" "$records" || fail "$1: the player's records were changed"
}
as_player() { env -u XDG_DATA_HOME -u XDG_DATA_DIRS -u GST_PLUGIN_PATH HOME="$home" "$@"; }

# installed VERSION: every package is installed at VERSION, its files as packed.
installed() {
    local package state
    for package in "${packages[@]}"; do
        state="$(dpkg-query -W -f '${Version} ${db:Status-Abbrev}' "$package" 2>&1)" || true
        [[ "$state" == "$1 ii " ]] || fail "$package is not installed at $1: $state"
    done
    if ! dpkg --verify "${packages[@]}" >"$work/verify" 2>&1 || [[ -s "$work/verify" ]]; then
        fail "dpkg --verify at $1: $(cat "$work/verify")"
    fi
}

apt_get install --no-install-recommends "$work"/old/*.deb >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; exit 1; }
installed "$previous"
records_kept "installing the previous version"
apt_get install --no-install-recommends "${debs[@]}" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; exit 1; }
installed "$version"
records_kept "upgrading"

# The game and the tool, each on its own.
shown="$(as_player /usr/games/kvadron --version 2>&1)" || fail "kvadron --version: $shown"
[[ "$shown" == *"$version"* ]] || fail "kvadron --version does not say $version: $shown"
tune=/usr/share/kvadron/korobka.ym
as_player ymtool info "$tune" >"$work/info" 2>&1 || fail "ymtool info $tune: $(cat "$work/info")"
# relations PACKAGE: the packages that PACKAGE names in any of its relations, one a line.
relations() {
    dpkg-deb -f "$(deb "$1")" Pre-Depends Depends Recommends Suggests |
        sed -e 's/^[^:]*://' -e 's/[,|]/\n/g' | awk 'NF {print $1}'
}
for pair in "kvadron ymtool" "ymtool kvadron"; do
    read -r package other <<<"$pair"
    ! relations "$package" | grep -qx "$other" || fail "$package names $other among its relations"
done

# The library as a program outside builds against it: its example, from the documentation,
# linked with pkg-config's flags alone, writes the samples of ymtool render with the system's
# libkvadron-ym.so.0.
modversion="$(pkg-config --modversion kvadron-ym 2>&1)" || true
[[ "$modversion" == "$version" ]] || fail "pkg-config gives kvadron-ym $modversion, not $version"
example=/usr/share/doc/libkvadron-ym/examples/render-wav.c
# shellcheck disable=SC2046 # pkg-config's flags are words
if cc -std=c99 -Wall -Wextra -Werror "$example" $(pkg-config --cflags --libs kvadron-ym) \
    -o "$work/render-wav" 2>"$work/cc.log"; then
    as_player "$work/render-wav" "$tune" "$work/example.wav" >/dev/null 2>&1 ||
        fail "render-wav does not run"
    as_player ymtool render "$tune" "$work/ymtool.wav" >/dev/null 2>&1 ||
        fail "ymtool render does not run"
    cmp -s "$work/example.wav" "$work/ymtool.wav" ||
        fail "render-wav does not write the samples of ymtool render"
    ldd "$work/render-wav" | grep -Eq "libkvadron-ym\.so\.0 => (/usr)?/lib/" ||
        fail "render-wav does not load the system's library: $(ldd "$work/render-wav")"
else
    fail "$example does not build against the installed package: $(cat "$work/cc.log")"
fi

# The plugin from GStreamer's own folder, and the desktop's type of the songs.
as_player gst-inspect-1.0 kvadronym >"$work/inspect" 2>&1 ||
    fail "gst-inspect-1.0 kvadronym: $(cat "$work/inspect")"
grep -q 'ymdec: YM chiptune decoder' "$work/inspect" ||
    fail "the installed plugin lacks ymdec: $(cat "$work/inspect")"
mkdir -p "$work/songs"
cp "$tune" "$work/songs/song.ym"
type="$(as_player xdg-mime query filetype "$work/songs/song.ym" 2>&1)" || true
[[ "$type" == audio/x-ym ]] || fail "xdg-mime calls an installed song $type"
records_kept "using the programs"

# Removed one by one, no file of a package outliving it, then purged.
packed_files() { dpkg-deb --fsys-tarfile "$1" | tar -t | grep -v '/$' | sed 's|^\./|/|'; }
for package in "${packages[@]}"; do
    apt_get remove "$package" >"$work/apt.log" 2>&1 ||
        fail "apt-get remove $package: $(cat "$work/apt.log")"
    while read -r file; do
        [[ ! -e "$file" && ! -L "$file" ]] || fail "$file is left after removing $package"
    done < <(packed_files "$(deb "$package")")
    records_kept "removing $package"
done
# apt knows local packages only while they are installed: dpkg purges what is left of them.
dpkg --purge "${packages[@]}" >"$work/dpkg.log" 2>&1 || fail "dpkg --purge: $(cat "$work/dpkg.log")"
for package in "${packages[@]}"; do
    ! known "$package" || fail "$package is still known to dpkg after the purge"
done
records_kept "purging"

if ((failures)); then
    echo "$failures problem(s) with the Debian packages" >&2
    exit 1
fi
echo "packages: ${#debs[@]} built, clean to lintian, upgraded from $previous, used," \
    "removed and purged, the records kept"
