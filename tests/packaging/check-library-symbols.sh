#!/usr/bin/env bash
# check-library-symbols.sh BUILD_DIR: stages an install of libkvadron-ym (DESTDIR) and checks
# what a program sees of it: the run-time component holds the shared library alone; that
# exports the kvym_ names and nothing else, under the SONAME libkvadron-ym.so.0 with the links a
# build and a loader look for; and the public header compiles alone as C99 and as C++11, with
# every warning an error, into programs that find the library of the header's version.
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/library-stage.sh"
stage="$work/stage"
stage_library "$build" "$stage" "$work/install.log" kvym_runtime kvym_development
libdir="$(stage_libdir "$stage")"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The run-time component alone is what a program needs to run: the library and its SONAME's
# link, nothing to build with.
stage_library "$build" "$work/runtime" "$work/runtime.log" kvym_runtime
runtime="$(cd "$work/runtime" && find . ! -type d -printf '%P\n' | sort | tr '\n' ' ')"
relative="${libdir#"$stage"/}"
[[ "$runtime" == "$relative/libkvadron-ym.so.0 $relative/libkvadron-ym.so.0.0.0 " ]] ||
    fail "the component kvym_runtime holds $runtime"

library="$libdir/libkvadron-ym.so.0"
soname="$(objdump -p "$library" | awk '$1 == "SONAME" { print $2 }')"
[[ "$soname" == libkvadron-ym.so.0 ]] || fail "the SONAME is '$soname', not libkvadron-ym.so.0"
# The loader's link and the linker's link, both to the one file.
[[ -L "$library" && -f "$library" ]] || fail "libkvadron-ym.so.0 is not a link to the library"
[[ -L "$libdir/libkvadron-ym.so" && "$(realpath "$libdir/libkvadron-ym.so")" == "$(realpath "$library")" ]] ||
    fail "libkvadron-ym.so is not a link to libkvadron-ym.so.0"

nm -D --defined-only "$library" | awk '{ print $NF }' | sort >"$work/exported"
grep -v '^kvym_' "$work/exported" >"$work/strays" || true
[[ ! -s "$work/strays" ]] || fail "the library exports names other than kvym_: $(tr '\n' ' ' <"$work/strays")"
# Every function that the header declares is exported.
sed -n 's/^KVYM_API .*[ *]\(kvym_[a-z_0-9]*\)(.*/\1/p' "$stage/usr/include/kvadron/ym.h" | sort >"$work/declared"
[[ -s "$work/declared" ]] || fail "no KVYM_API declarations found in kvadron/ym.h"
comm -23 "$work/declared" "$work/exported" >"$work/missing"
[[ ! -s "$work/missing" ]] || fail "declared but not exported: $(tr '\n' ' ' <"$work/missing")"

# The header first and alone, from the install, in each language a program may include it
# from; linked, the program checks that the library is of the header's version (and, in C++,
# that the names have C linkage).
include="$stage/usr/include"
cat >"$work/alone.c" <<'PROGRAM'
#include <kvadron/ym.h>

#include <string.h>

int main(void) {
    return strcmp(kvym_version(), KVYM_VERSION_STRING) != 0 || kvym_version_number() != KVYM_VERSION;
}
PROGRAM
cp "$work/alone.c" "$work/alone.cpp"
export LD_LIBRARY_PATH="$libdir"
for language in c99 c++11; do
    if [[ "$language" == c99 ]]; then compiler=(cc -std=c99 "$work/alone.c"); else compiler=(c++ -std=c++11 "$work/alone.cpp"); fi
    if ! "${compiler[@]}" -pedantic -Wall -Wextra -Werror -I"$include" -L"$libdir" -lkvadron-ym \
        -o "$work/$language" 2>"$work/$language.err"; then
        fail "kvadron/ym.h does not compile alone as $language: $(cat "$work/$language.err")"
    elif ! "$work/$language"; then
        fail "a $language program finds the library of another version than its header's"
    fi
done

if ((failures)); then
    echo "$failures problem(s) with the library's symbols or header" >&2
    exit 1
fi
echo "library symbols: $(wc -l <"$work/exported") kvym_ names exported and nothing else, SONAME $soname, header alone as C99 and C++11"
