#!/usr/bin/env bash
# check-install.sh BUILD_DIR SOURCE_DIR: installs a built tree into a temporary staging folder
# (DESTDIR, prefix /usr) and checks every file a desktop install needs, then runs the desktop's
# own validators on what was installed.
set -euo pipefail
build="$1" source="$2"
work="$(mktemp -d)"
# An install rewrites the build's install_manifest.txt, which lists a player's own install for
# its removal: the test's install must not take its place.
manifest="$build/install_manifest.txt"
if [[ -f "$manifest" ]]; then cp -p "$manifest" "$work/manifest"; fi
restore_manifest() {
    if [[ -f "$work/manifest" ]]; then mv -f "$work/manifest" "$manifest"; else rm -f "$manifest"; fi
}
trap 'restore_manifest; rm -rf "$work"' EXIT
stage="$work/stage"
usr="$stage/usr"

DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$work/install.log"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for program in games/kvadron bin/ymtool; do
    [[ -f "$usr/$program" && -x "$usr/$program" ]] || fail "$program is missing or not executable"
done

# The data files are the build's own, and the records' template is the empty records file;
# the records themselves (res.res) are the player's and never installed.
for file in img.bmp korobka.ym over.ym; do
    cmp -s "$build/data/$file" "$usr/share/kvadron/$file" || fail "share/kvadron/$file differs from the build's"
done
cmp -s "$source/assets/res.res" "$usr/share/kvadron/res.res.empty" || fail "share/kvadron/res.res.empty is not the empty records file"
[[ ! -e "$usr/share/kvadron/res.res" ]] || fail "share/kvadron/res.res is installed: an install into the data home would overwrite the records"

for size in 48 128 256; do
    icon="$usr/share/icons/hicolor/${size}x${size}/apps/kvadron.png"
    if [[ ! -f "$icon" ]]; then
        fail "the ${size}x${size} icon is missing"
        continue
    fi
    file -b "$icon" | grep -q "^PNG image data, $size x $size," || fail "$icon: $(file -b "$icon")"
    # A full decode: ImageMagick reads every pixel and turns any warning into a failure.
    shown="$(identify -regard-warnings -format '%m %w %h' "$icon" 2>&1)" || fail "$icon: $shown"
    [[ "$shown" == "PNG $size $size" ]] || fail "$icon: identify says '$shown'"
    convert -regard-warnings "$icon" ppm:- >/dev/null 2>"$work/convert.err" || fail "$icon: $(cat "$work/convert.err")"
done

# The manual pages, compressed as Debian wants them, render without a warning.
for page in man/man6/kvadron.6.gz man/man1/ymtool.1.gz man/man3/kvym.3.gz; do
    path="$usr/share/$page"
    if [[ ! -f "$path" ]]; then
        fail "share/$page is missing"
        continue
    fi
    gzip -t "$path" || fail "share/$page is not a good gzip file"
    LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$path" \
        >/dev/null 2>"$work/man.err" || fail "share/$page does not render"
    [[ ! -s "$work/man.err" ]] || fail "share/$page: $(cat "$work/man.err")"
done

for doc in copyright changelog.gz; do
    [[ -s "$usr/share/doc/kvadron/$doc" ]] || fail "share/doc/kvadron/$doc is missing"
done

desktop="$usr/share/applications/kvadron.desktop"
if [[ -f "$desktop" ]]; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate refuses kvadron.desktop"
    grep -qx 'Name=Квадрон' "$desktop" || fail "the desktop entry's name is not Квадрон"
    grep -q '^Categories=.*\bGame;' "$desktop" || fail "the desktop entry is not in the Game category"
    # The menu starts the installed game by its path, and shows the icon installed above.
    grep -qx 'Exec=/usr/games/kvadron' "$desktop" || fail "the desktop entry does not start /usr/games/kvadron"
    grep -qx 'Icon=kvadron' "$desktop" || fail "the desktop entry does not name the icon kvadron"
else
    fail "share/applications/kvadron.desktop is missing"
fi

metainfo=("$usr"/share/metainfo/*.metainfo.xml)
if [[ -f "${metainfo[0]}" ]]; then
    appstreamcli validate --no-net "${metainfo[@]}" || fail "appstreamcli refuses the metadata"
    # The metadata names the desktop entry and the icon that were installed.
    grep -q '<launchable type="desktop-id">kvadron.desktop</launchable>' "${metainfo[@]}" ||
        fail "the metadata does not launch kvadron.desktop"
else
    fail "share/metainfo/ holds no metadata"
fi

# The library's reference manual: Doxygen's pages, whose names are Doxygen's business.
manual="$usr/share/doc/libkvadron-ym/html"
grep -q 'kvym_render' "$manual/index.html" "$manual/ym_8h.html" 2>/dev/null ||
    fail "share/doc/libkvadron-ym/html/ holds no reference manual of kvym_render"

# Nothing else is installed: a stray file would land in a package unnoticed. The library's files
# lie in the build's library folder (lib/ or lib/<multiarch>/), and its CMake targets' file is
# named after the build's configuration; the GStreamer plugin lies in GStreamer's own folder.
expected="$(dirname "$0")/installed-files.txt"
library_expected="$(dirname "$0")/installed-library-files.txt"
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
libdir="$(cached CMAKE_INSTALL_LIBDIR)" config="$(cached CMAKE_BUILD_TYPE)"
gst_plugindir="$(pkg-config --variable=pluginsdir gstreamer-1.0)"
diff <({
    sed "s|^GSTPLUGINDIR/|${gst_plugindir#/usr/}/|" "$expected"
    sed "s|^LIBDIR/|$libdir/|;s|-CONFIG\.cmake$|-${config,,}.cmake|" "$library_expected"
} | sed 's|^|usr/|' | sort) \
    <(cd "$stage" && find . -type f -printf '%P\n' | grep -v '^usr/share/doc/libkvadron-ym/html/' | sort) ||
    fail "the installed files differ from installed-files.txt and installed-library-files.txt (< missing, > unexpected)"

if ((failures)); then
    echo "$failures problem(s) with the install" >&2
    exit 1
fi
echo "install: all $(cat "$expected" "$library_expected" | wc -l) files and the library's manual in place, desktop entry and metadata valid"
