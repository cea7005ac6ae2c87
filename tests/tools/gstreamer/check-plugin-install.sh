#!/usr/bin/env bash
# check-plugin-install.sh BUILD_DIR SOURCE_DIR WITH_ICONS: the GStreamer plugin and the desktop's
# audio/x-ym type as staged installs of the default component put them (DESTDIR): under a prefix
# of its own the plugin lands in lib/gstreamer-1.0, under /usr in GStreamer's own plugin folder;
# either way it loads and plays from there, needing nothing of the build. In the /usr stage,
# with update-mime-database run there and XDG_DATA_DIRS pointing into it, xdg-mime finds
# audio/x-ym by the name (the game tune, an archive) and by the magic (an unpacked song under
# another name), through the desktop-neutral route (mimetype, shared-mime-info's database) and
# GNOME's (gio); an archive of text stays an archive. WITH_ICONS (1 or 0): whether the build
# installs the game's icons, the type's icon.
set -euo pipefail
build="$1" source="$2" with_icons="$3"
work="$(mktemp -d)"
manifest="$build/install_manifest_Unspecified.txt"
if [[ -f "$manifest" ]]; then cp -p "$manifest" "$work/manifest"; fi
# The install rewrites the build's manifest of the component, which lists a developer's own
# install; the test's must not take its place.
restore_manifest() {
    if [[ -f "$work/manifest" ]]; then mv -f "$work/manifest" "$manifest"; else rm -f "$manifest"; fi
}
trap 'restore_manifest; rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# stage PREFIX FOLDER: the default component installed into FOLDER as DESTDIR.
stage() {
    DESTDIR="$2" cmake --install "$build" --prefix "$1" --component Unspecified >>"$work/install.log" 2>&1 ||
        { cat "$work/install.log" >&2; exit 1; }
}

# GStreamer with only the given plugin folders and a registry of its own.
gst() {
    local plugins="$1"
    shift
    env -u GST_PLUGIN_PATH GST_PLUGIN_SYSTEM_PATH="$plugins" GST_REGISTRY="$work/registry-$RANDOM.bin" \
        GST_DEBUG=0 "$@"
}

system_plugins="$(pkg-config --variable=pluginsdir gstreamer-1.0)"
tune="$build/data/korobka.ym"

# check_plugin FOLDER: the plugin is there alone, needs no library of ours nor a search path,
# registers both features, and plays the game tune with the system's elements around it.
check_plugin() {
    local folder="$1" plugin="$1/libgstkvadronym.so"
    if [[ ! -f "$plugin" ]]; then
        fail "no plugin in ${folder#"$work"/}: $(find "$work" -name 'libgstkvadronym.so' -printf '%P ')"
        return
    fi
    if readelf -d "$plugin" | grep -E 'NEEDED.*libkvadron-ym|RPATH|RUNPATH' >"$work/dynamic"; then
        fail "the plugin looks for a library of ours at run time: $(cat "$work/dynamic")"
    fi
    gst "$folder" gst-inspect-1.0 kvadronym >"$work/inspect" 2>&1 || fail "gst-inspect-1.0 does not load the plugin from ${folder#"$work"/}"
    if ! grep -q 'ymdec: YM chiptune decoder' "$work/inspect" || ! grep -q 'audio/x-ym: ym' "$work/inspect"; then
        fail "the plugin from ${folder#"$work"/} lacks its element or typefinder: $(cat "$work/inspect")"
    fi
    gst "$folder:$system_plugins" gst-launch-1.0 -q filesrc location="$tune" ! decodebin ! fakesink \
        >"$work/play" 2>&1 || fail "the plugin from ${folder#"$work"/} does not play the game tune: $(cat "$work/play")"
}

# Another prefix first, so that the build's files made for a prefix (the desktop entry) are the
# /usr ones again at the end, as the other install tests leave them.
stage /opt/kvadron "$work/opt"
check_plugin "$work/opt/opt/kvadron/lib/gstreamer-1.0"

stage /usr "$work/usr"
check_plugin "$work/usr$system_plugins"

share="$work/usr/usr/share"
cmp -s "$source/packaging/mime/kvadron-ym.xml" "$share/mime/packages/kvadron-ym.xml" ||
    fail "share/mime/packages/kvadron-ym.xml is not packaging/mime/kvadron-ym.xml"
update-mime-database "$share/mime" >"$work/mime.log" 2>&1 || fail "update-mime-database: $(cat "$work/mime.log")"
grep -qx 'audio/x-ym audio/x-generic' "$share/mime/subclasses" || fail "audio/x-ym is no audio/x-generic"
if ((with_icons)); then
    grep -qx 'audio/x-ym:kvadron' "$share/mime/icons" || fail "audio/x-ym does not name the icon kvadron"
    for size in 48 128 256; do
        [[ -f "$share/icons/hicolor/${size}x${size}/apps/kvadron.png" ]] ||
            fail "the install has no ${size}x${size} icon kvadron, the type's icon"
    done
fi
grep -qx 'audio/x-ym:audio-x-generic' "$share/mime/generic-icons" || fail "audio/x-ym has no generic icon"

mkdir -p "$work/files" "$work/empty-home"
cp "$tune" "$work/files/korobka.ym"
"$build/bin/ymtool" unpack "$tune" "$work/files/tune" >/dev/null
printf 'Notes on the tunes.\n' >"$work/notes.txt"
"$build/bin/ymtool" pack "$work/notes.txt" "$work/files/notes.lzh" >/dev/null
# query DESKTOP FILE: what xdg-mime says, for the stage over the system's own types.
query() {
    env XDG_CURRENT_DESKTOP="$1" XDG_DATA_DIRS="$share:/usr/share" XDG_DATA_HOME="$work/empty-home" \
        xdg-mime query filetype "$work/files/$2"
}
for desktop in X-Generic GNOME; do
    for file in korobka.ym tune; do
        type="$(query "$desktop" "$file")"
        [[ "$type" == audio/x-ym ]] || fail "xdg-mime ($desktop) calls $file $type"
    done
    type="$(query "$desktop" notes.lzh)"
    [[ "$type" == application/x-lha ]] || fail "xdg-mime ($desktop) calls an archive of text $type"
done

if ((failures)); then
    echo "$failures problem(s) with the installed plugin or type" >&2
    exit 1
fi
echo "plugin: loads and plays from lib/gstreamer-1.0 and from ${system_plugins}; audio/x-ym: found by name and by magic"
