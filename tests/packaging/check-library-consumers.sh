#!/usr/bin/env bash
# check-library-consumers.sh BUILD_DIR SOURCE_DIR: stages an install of libkvadron-ym (DESTDIR)
# and builds programs against it as another project would, from the stage alone: the examples
# with cc and nothing but pkg-config (shared, and all static with --static), the examples again
# through find_package(KvadronYm) in a CMake project, and the short example that the README and
# kvym(3) show. Each WAV writer must write the very bytes of `ymtool render` for the game's
# tunes; the SDL player plays on SDL's dummy driver and ends by itself.
set -euo pipefail
build="$(cd "$1" && pwd)" source="$(cd "$2" && pwd)"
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

# pkg-config sees the stage's kvadron-ym.pc only, with the stage as the root of its paths.
kvym_pkg_config() {
    PKG_CONFIG_SYSROOT_DIR="$stage" PKG_CONFIG_LIBDIR="$libdir/pkgconfig" pkg-config "$@" kvadron-ym
}
[[ "$(kvym_pkg_config --modversion)" == "$(sed -n 's/^kvadron (\([^)]*\)).*/\1/p;q' "$source/debian/changelog")" ]] ||
    fail "kvadron-ym.pc does not give the release's version"
cflags=(-std=c99 -Wall -Wextra -Wpedantic -Werror)

# build NAME SOURCE FLAGS...: compiles into $work/NAME; false (and a failure) when it does not build.
build() {
    local name="$1" program="$2"
    shift 2
    # shellcheck disable=SC2068 # the flags are words, as a makefile would pass them
    cc "${cflags[@]}" "$program" $@ -o "$work/$name" 2>"$work/$name.log" && return 0
    fail "$name does not build: $(cat "$work/$name.log")"
    return 1
}
build render-wav "$source/examples/render-wav.c" "$(kvym_pkg_config --cflags --libs)" || true
build play-sdl "$source/examples/play-sdl.c" "$(kvym_pkg_config --cflags --libs)" \
    "$(pkg-config --cflags --libs sdl2)" || true
if build render-wav-static "$source/examples/render-wav.c" -static \
    "$(kvym_pkg_config --static --cflags --libs)"; then
    if readelf -d "$work/render-wav-static" 2>/dev/null | grep -q NEEDED; then
        fail "render-wav-static loads shared libraries: $(readelf -d "$work/render-wav-static" | grep NEEDED)"
    fi
fi
# The example of the README and of kvym(3), as they print it.
# shellcheck disable=SC2016 # the backquotes are Markdown's fences
sed -n '/^A song rendered once through/,/^```$/{/^```c$/,/^```$/p}' "$source/README.md" |
    sed '1d;$d' >"$work/readme-example.c"
sed -n '/^\.SH EXAMPLES/,/^\.EE/{/^\.EX/,/^\.EE/p}' "$source/packaging/man/kvym.3.in" |
    sed '1d;$d;s/\\e/\\/g' >"$work/manual-example.c"
cmp -s "$work/readme-example.c" "$work/manual-example.c" ||
    fail "the examples of README.md and kvym(3) differ: $(diff "$work/readme-example.c" "$work/manual-example.c")"
build readme-example "$work/readme-example.c" "$(kvym_pkg_config --cflags --libs)" || true

# The CMake package, with a generator and compiler of the consumer's own.
major="$(sed -n 's/^#define KVYM_VERSION_MAJOR \([0-9]*\)$/\1/p' "$stage/usr/include/kvadron/ym_version.h")"
if cmake -S "$(dirname "$0")/library-consumer" -B "$work/consumer" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$stage/usr" -DKVYM_MAJOR="$major" \
    -DKVYM_EXAMPLES="$source/examples" >"$work/consumer.log" 2>&1 &&
    cmake --build "$work/consumer" >>"$work/consumer.log" 2>&1; then
    cp "$work/consumer/render-wav-shared" "$work/consumer/render-wav-static" "$work/"
else
    fail "the CMake project does not build against the package: $(cat "$work/consumer.log")"
fi

# Every program runs from the stage's library: no other is on the loader's path.
export LD_LIBRARY_PATH="$libdir"
for tune in korobka over; do
    song="$build/data/$tune.ym"
    "$build/bin/ymtool" render "$song" "$work/$tune.expected.wav"
    for writer in render-wav render-wav-static render-wav-shared; do
        [[ -x "$work/$writer" ]] || continue
        if ! "$work/$writer" "$song" "$work/$tune.$writer.wav" 2>"$work/$writer.err"; then
            fail "$writer $tune.ym: $(cat "$work/$writer.err")"
        elif ! cmp -s "$work/$tune.expected.wav" "$work/$tune.$writer.wav"; then
            fail "$writer $tune.ym differs from ymtool render: $(cmp "$work/$tune.expected.wav" "$work/$tune.$writer.wav" 2>&1)"
        fi
    done
    if [[ -x "$work/readme-example" ]]; then
        "$work/readme-example" "$song" >"$work/$tune.raw" 2>"$work/readme.err" ||
            fail "the README's example on $tune.ym: $(cat "$work/readme.err")"
        tail -c +45 "$work/$tune.expected.wav" | cmp -s - "$work/$tune.raw" ||
            fail "the README's example on $tune.ym does not write the samples of ymtool render"
    fi
done
if [[ -x "$work/render-wav" ]]; then
    ldd "$work/render-wav" | grep -q "=> $libdir/libkvadron-ym.so.0 " ||
        fail "render-wav does not load the staged library: $(ldd "$work/render-wav" | grep kvadron)"
    # A song that fails to open says why and leaves no output.
    if "$work/render-wav" "$source/README.md" "$work/refused.wav" 2>"$work/refused.err"; then
        fail "render-wav takes README.md as a song"
    fi
    grep -q '^render-wav: .*README.md: neither ' "$work/refused.err" ||
        fail "render-wav's refusal does not say why: $(cat "$work/refused.err")"
    [[ ! -e "$work/refused.wav" ]] || fail "render-wav leaves an output for a song it refused"
fi
if [[ -x "$work/play-sdl" ]]; then
    SDL_AUDIODRIVER=dummy "$work/play-sdl" "$build/data/over.ym" --seconds 0.2 >"$work/play.out" 2>&1 ||
        fail "play-sdl on the dummy driver: $(cat "$work/play.out")"
    grep -q 'over.ym: .* at [0-9]* Hz$' "$work/play.out" || fail "play-sdl does not say what it plays: $(cat "$work/play.out")"
fi

if ((failures)); then
    echo "$failures problem(s) with programs built against the installed library" >&2
    exit 1
fi
echo "library consumers: pkg-config (shared, static), find_package and the README's example build from the stage and write what ymtool render writes"
