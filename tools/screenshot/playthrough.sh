#!/usr/bin/env bash
# playthrough.sh [OUT_DIR] [BUILD_DIR]: plays the game on a private Xvfb display with xdotool
# (apt-get install xdotool): start, moves, fast fall until the game is over, a name for the
# records, then a new game that is saved and loaded again. Screenshots go to OUT_DIR; the
# records file and the saved game are checked at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-/tmp/kvadron-playthrough}"
build="${2:-$root/build/release}"
mkdir -p "$out"

# shellcheck source=game-on-xvfb.sh
source "$root/tools/screenshot/game-on-xvfb.sh"

shot() { import -window root "$out/$1.png"; }

start
xdotool windowfocus "$main"
xdotool key Left Left Up
sleep 0.5
shot running
# Hold the down arrow long enough to drop each piece to the bottom; every spawn puts the slow
# interval back, so the key is pressed anew for each piece, until the name box shows.
for _ in $(seq 1 120); do
    if xdotool search --onlyvisible --name "^Квадрон$" >/dev/null 2>&1; then break; fi
    xdotool keydown Down
    sleep 0.4
    xdotool keyup Down
done
sleep 0.5
shot game-over
xdotool type --delay 50 "Tester"
xdotool key Return
sleep 1
shot records
records=$(xdotool search --onlyvisible --name "Таблица рекордов" | head -1)
click_in "$records" 108 372
sleep 0.5
shot after-game
head -n 1 "$data/res.res" | grep -q "^Tester\.*[0-9]*.$" && echo "records entry: $(head -n 1 "$data/res.res" | tr -d '\r')"

restart
xdotool windowfocus "$main"
xdotool key Left Left Left Down Down
sleep 1
save
sleep 1
xdotool type --delay 30 "$data/mygame"
xdotool key Return
sleep 1
shot saved
restart
load
sleep 1
xdotool type --delay 30 "$data/mygame.kvd"
xdotool key Return
sleep 1
shot loaded
echo "saved game: $(wc -l <"$data/mygame.kvd") lines, last eight: $(tail -n 8 "$data/mygame.kvd" | tr -d '\r' | tr '\n' ' ')"
ls "$out"
