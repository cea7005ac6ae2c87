#!/usr/bin/env bash
# screenshot.sh [OUTPUT.png] [BUILD_DIR]: starts the game on a private Xvfb display from a
# scratch data folder (the build's img.bmp, the shipped empty res.res) and saves a picture of
# the screen. Needs Xvfb and ImageMagick's import.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
output="${1:-/tmp/kvadron-screenshot.png}"
build="${2:-$root/build/release}"

# shellcheck source=game-on-xvfb.sh
source "$root/tools/screenshot/game-on-xvfb.sh"
import -window root "$output"
echo "$output"
