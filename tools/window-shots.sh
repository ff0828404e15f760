#!/usr/bin/env bash
# Screenshots of the game in a real X window on a virtual screen (Xvfb): the
# title and menu full screen at several screen sizes, in a window, after the
# window is resized, and a battle's stage entry and HUD. Needs Xvfb, xdotool
# and ImageMagick, and `make play` run once (the game and content/ built).
# Usage: tools/window-shots.sh [folder for the PNG files, default build/shots]
set -euo pipefail
cd "$(dirname "$0")/.."
game="$PWD/build/play/game/vurodavavazu"
out="${1:-build/shots}"
display="${SHOTS_DISPLAY:-:99}"
[ -x "$game" ] && [ -d content ] || { echo "Run make play first (the game and content/)." >&2; exit 1; }
mkdir -p "$out"

xvfb=""
gamepid=""
stop() {
  [ -n "$gamepid" ] && kill "$gamepid" 2>/dev/null && wait "$gamepid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  gamepid=""
  xvfb=""
}
trap stop EXIT

shot() { import -display "$display" -window root "$out/$1.png"; echo "$out/$1.png"; }
# Each key held for a few frames: the game reads the keyboard's state, not its events.
key() {
  for k in "$@"; do
    DISPLAY="$display" xdotool keydown "$k"; sleep 0.15
    DISPLAY="$display" xdotool keyup "$k"; sleep 0.25
  done
}

# start <screen size> <windowed 0/1>: a fresh X screen and the game on it,
# past its intro to the title menu.
start() {
  Xvfb "$display" -screen 0 "$1x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
  local lockdir
  lockdir=$(mktemp -d)
  (cd content && DISPLAY="$display" SDL_AUDIODRIVER=dummy VDV_WINDOWED="$2" VDV_RUNTIME_DIR="$lockdir" \
     exec "$game") &
  gamepid=$!
  sleep 4
  # Keys go to the window under the pointer when no window manager runs.
  DISPLAY="$display" xdotool mousemove --sync 5 5 >/dev/null 2>&1 || true
  local id
  id=$(DISPLAY="$display" xdotool search --name "Vuro Dava Vazu!" | head -1)
  [ -n "$id" ] && DISPLAY="$display" xdotool mousemove --window "$id" 20 20 >/dev/null 2>&1
  # The intro takes a key only once its logo has faded in, and the menu
  # ignores left: pressed twice, it reaches the menu on a slow start too.
  key Left
  sleep 4
  key Left
  sleep 2
}

for size in 1280x1024 800x600 640x480; do
  start "$size" 0
  shot "fullscreen-$size-title"
  stop
done

start 1280x1024 1
shot "window-1280x1024-title"
id=$(DISPLAY="$display" xdotool search --name "Vuro Dava Vazu!" | head -1)
DISPLAY="$display" xdotool windowsize "$id" 1000 400
sleep 1
shot "window-resized-wide"
DISPLAY="$display" xdotool windowsize "$id" 500 900
sleep 1
shot "window-resized-tall"
DISPLAY="$display" xdotool windowsize "$id" 640 480
sleep 1
# 1 PLAYER, chosen with X: the hand-over, then the first stage fades in.
key x
# The loading picture lasts as long as the stage takes to load: a shot a
# second, one of which catches the stage fading in.
for i in 1 2 3 4 5 6; do
  sleep 1
  shot "battle-stage-entry-$i"
done
sleep 2
key Right Right Up
shot "battle-hud"
stop
