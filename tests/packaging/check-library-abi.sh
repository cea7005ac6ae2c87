#!/usr/bin/env bash
# check-library-abi.sh BUILD_DIR SOURCE_DIR: holds the built libkvadron-ym against its stored
# ABI (player/library/abi/SONAME.abi, written by scripts/update-abi). Under the same SONAME only
# additions pass: a removed function (abidiff's bit 8, incompatible) fails, and so does a changed
# one (bit 4 with a function or variable counted as changed, such as a struct that grew), which
# abidiff leaves to a person to judge. A new SONAME passes whatever changed.
set -euo pipefail
build="$(cd "$1" && pwd)" source="$(cd "$2" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

stored_files=("$source"/player/library/abi/*.abi)
if ((${#stored_files[@]} != 1)) || [[ ! -f "${stored_files[0]}" ]]; then
    echo "FAIL: player/library/abi/ holds ${#stored_files[@]} stored ABIs, not one: run scripts/update-abi" >&2
    exit 1
fi
stored="${stored_files[0]}"
bash "$source/player/library/abi/write-abi.sh" "$build" "$work/built.abi"
soname_of() { sed -n "s/^<abi-corpus .* soname='\([^']*\)'.*/\1/p;q" "$1"; }
old_soname="$(soname_of "$stored")" new_soname="$(soname_of "$work/built.abi")"
if [[ "$old_soname" != "$new_soname" ]]; then
    echo "library ABI: the SONAME changed from $old_soname to $new_soname, so any change is allowed; run scripts/update-abi to store the new ABI"
    exit 0
fi

status=0
abidiff "$stored" "$work/built.abi" >"$work/report" 2>&1 || status=$?
# abidiff's exit code is a set of bits: 1 an error, 2 a usage error, 4 an ABI change, 8 an
# incompatible one.
if ((status & 3)); then
    echo "FAIL: abidiff could not compare (exit $status):" >&2
    cat "$work/report" >&2
    exit 1
fi
if ((status == 0)); then
    echo "library ABI: the same as player/library/abi/$(basename "$stored")"
    exit 0
fi
# What abidiff counted, from its summary lines ("Functions changes summary: 0 Removed,
# 0 Changed, 1 Added function"; the same for variables).
counts() { sed -n "s/^$1 changes summary: \([0-9]*\) Removed, \([0-9]*\) Changed.*/\1 \2/p" "$work/report"; }
read -r removed_functions changed_functions <<<"$(counts Functions)"
read -r removed_variables changed_variables <<<"$(counts Variables)"
if ((!(status & 8))) && [[ "$removed_functions $changed_functions $removed_variables $changed_variables" == "0 0 0 0" ]]; then
    echo "library ABI: only additions to player/library/abi/$(basename "$stored"), which are compatible; run scripts/update-abi to store them:"
    cat "$work/report"
    exit 0
fi
{
    echo "FAIL: libkvadron-ym's ABI changed under the same SONAME $new_soname:"
    cat "$work/report"
    if ((status & 8)); then
        echo "abidiff finds the change incompatible: raise the SONAME (KVYM_SOVERSION in cmake/Version.cmake) with it, then run scripts/update-abi."
    else
        echo "abidiff cannot tell whether this is compatible: if it is, run scripts/update-abi; if not, raise the SONAME (KVYM_SOVERSION in cmake/Version.cmake) and run scripts/update-abi."
    fi
} >&2
exit 1
