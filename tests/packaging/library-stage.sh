# shellcheck shell=bash
# Sourced by the library's install tests. stage_library BUILD STAGE LOG COMPONENT...: installs the
# library's components from BUILD into STAGE (DESTDIR, prefix /usr), one at a time, and keeps
# the build's per-component manifests (install_manifest_COMPONENT.txt) as they were, so that a
# test's install never takes the place of a developer's own.
stage_library() {
    local build="$1" stage="$2" log="$3" component manifest
    shift 3
    for component in "$@"; do
        manifest="$build/install_manifest_$component.txt"
        if [[ -f "$manifest" ]]; then cp -p "$manifest" "$log.manifest"; fi
        local status=0
        DESTDIR="$stage" cmake --install "$build" --prefix /usr --component "$component" \
            >>"$log" 2>&1 || status=$?
        if [[ -f "$log.manifest" ]]; then mv -f "$log.manifest" "$manifest"; else rm -f "$manifest"; fi
        if ((status)); then
            cat "$log" >&2
            return "$status"
        fi
    done
}

# stage_libdir STAGE: the folder of the staged shared library (lib/ or lib/<multiarch>/ under
# usr/, as the build was configured).
stage_libdir() {
    local library
    library="$(find "$1/usr" -name 'libkvadron-ym.so.*' -type f -print -quit)"
    [[ -n "$library" ]] || { echo "FAIL: the stage holds no libkvadron-ym.so.*" >&2; return 1; }
    dirname "$library"
}
