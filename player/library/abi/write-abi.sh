#!/usr/bin/env bash
# write-abi.sh BUILD_DIR OUTPUT: writes the ABI of BUILD_DIR's libkvadron-ym.so.0 as abidw
# (abigail-tools) describes it, from the debug information of the entry points: the exported
# functions and the types of <kvadron/ym.h> that they reach, no type of the library's inside
# and no path of the machine. scripts/update-abi stores it; the test library_abi compares.
set -euo pipefail
build="$1" output="$2"
source="$(cd "$(dirname "$0")/../../.." && pwd)"
library="$build/player/library/libkvadron-ym.so.0"
[[ -f "$library" ]] || { echo "write-abi.sh: $library is not built" >&2; exit 1; }
abidw --headers-dir "$source/include/kvadron" --headers-dir "$build/generated/kvadron" \
    --drop-private-types --exported-interfaces-only \
    --no-show-locs --no-comp-dir-path --no-corpus-path \
    --out-file "$output" "$library"
