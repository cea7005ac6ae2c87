#!/usr/bin/env bash
# check-records-install.sh BUILD_DIR SOURCE_DIR: the install without a package, as the README
# gives it (--prefix ~/.local), into a made-up home, so that the installed data folder is the
# player's own data folder. The installed game is started there, the player gets records, and
# the game is installed again, started again and its installed files removed; after each step
# the records must be byte for byte the player's.
set -euo pipefail
build="$1" source="$2"
work="$(mktemp -d)"
game=
# The build's install_manifest.txt lists a player's own install for its removal; the test's
# installs rewrite it, so it is put back when done.
manifest="$build/install_manifest.txt"
if [[ -f "$manifest" ]]; then cp -p "$manifest" "$work/manifest"; fi
cleanup() {
    if [[ -n "$game" ]]; then kill "$game" 2>/dev/null || true; fi
    if [[ -f "$work/manifest" ]]; then mv -f "$work/manifest" "$manifest"; else rm -f "$manifest"; fi
    rm -rf "$work"
}
trap cleanup EXIT
home="$work/home"
prefix="$home/.local"
data="$prefix/share/kvadron"
elsewhere="$work/elsewhere" # a working folder without the game's files
mkdir -p "$home" "$elsewhere"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

install_game() {
    cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
        { cat "$work/install.log" >&2; exit 1; }
}

# One start of the installed game as a player would make it, headless: it is closed once it
# has entered its data folder, which it does after filling it.
start_game() {
    (cd "$elsewhere" && exec env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
        SDL_AUDIODRIVER=dummy "$prefix/games/kvadron") >"$work/game.log" 2>&1 &
    game=$!
    # The process's working folder, as the system spells it (links resolved).
    local expected entered=
    expected="$(realpath "$data")"
    # Polled; the limit is only reached when something hangs.
    for ((tries = 0; tries < 600; tries++)); do
        entered="$(readlink "/proc/$game/cwd" 2>/dev/null)" || break
        [[ "$entered" != "$expected" ]] || break
        sleep 0.1
    done
    if [[ "$entered" != "$expected" ]]; then
        fail "the installed game did not play in $data: $(cat "$work/game.log")"
    fi
    kill "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
    game=
}

records_kept() {
    cmp -s "$work/records" "$data/res.res" || fail "$1: the player's records were changed"
}

install_game
[[ -f "$data/res.res.empty" ]] || fail "the install holds no template of the records"
[[ ! -e "$data/res.res" ]] || fail "the install made the records file itself"

start_game
cmp -s "$source/assets/res.res" "$data/res.res" ||
    fail "the first start did not make the records from the empty template"

# The player's records, as a game would have written them.
printf 'Вася...............1200\r\n' >"$work/records"
cp "$work/records" "$data/res.res"

install_game
records_kept "installed again"
start_game
records_kept "started after the second install"
# Removing what the install put there (a package's removal does no more).
sed "s|^|$prefix/|" "$(dirname "$0")/installed-files.txt" | xargs rm -f
records_kept "installed files removed"

leftovers="$(find "$data" -name '*.tmp')"
[[ -z "$leftovers" ]] || fail "temporary files were left: $leftovers"

if ((failures)); then
    echo "$failures problem(s) with the records across installs" >&2
    exit 1
fi
echo "records: kept byte for byte across two installs into the data home, a start and a removal"
