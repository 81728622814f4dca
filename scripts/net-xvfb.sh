#!/bin/sh
# Two games on one virtual display, each in a program folder of its own, driven by keys (xdotool)
# from the title through the network menus to the match room, into a network battle and back to the
# room, and out to the title again; one screenshot of the display (both windows) per screen.
#   scripts/net-xvfb.sh [OUT_DIR]     (OUT_DIR: build/net-xvfb by default)
# The host hosts a peer-to-peer session for two on a port the system picks (read from its log), the
# other game types 127.0.0.1 and joins it. Needs Xvfb, xdotool, xwd and ImageMagick: installs them
# (Debian: xvfb xdotool x11-apps imagemagick) when missing and root or sudo allows, else says what
# to install. Builds the game first when the build folder has none. Not part of `make test`.
# The network test bed (scripts/netbed.sh hud) runs each game in a network namespace of its own:
# NET_XVFB_HOST_WRAP and NET_XVFB_JOIN_WRAP are the commands each game is started under, and
# NET_XVFB_ADDRESS the host's address the other game types (127.0.0.1 without them).
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
out=${1:-$build/net-xvfb}

need=""
command -v Xvfb >/dev/null 2>&1 || need="$need xvfb"
command -v xdotool >/dev/null 2>&1 || need="$need xdotool"
command -v xwd >/dev/null 2>&1 || need="$need x11-apps"
command -v convert >/dev/null 2>&1 || need="$need imagemagick"
if [ -n "$need" ]; then
    if [ "$(id -u)" = 0 ]; then sudo=""; elif sudo -n true 2>/dev/null; then sudo="sudo"; else
        echo "net-xvfb: needs the Debian packages:$need (sudo apt-get install$need)" >&2
        exit 2
    fi
    echo "net-xvfb: installing$need"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y $need >/dev/null 2>&1 ||
        { $sudo apt-get update >/dev/null 2>&1 && $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y $need >/dev/null; } ||
        { echo "net-xvfb: could not install$need" >&2; exit 2; }
fi
if [ ! -x "$build/TessorVorlans" ]; then
    echo "net-xvfb: building the game"
    (cd "$root" && make game) || exit 1
fi

work=$(mktemp -d)
rm -rf "$out" && mkdir -p "$out"
xpid=""
pids=""
cleanup() {
    for p in $pids; do kill "$p" 2>/dev/null; done
    for p in $pids; do wait "$p" 2>/dev/null; done
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

fail() {
    echo "net-xvfb: FAIL: $1" >&2
    for d in host alpha; do
        [ -f "$work/$d/debug.txt" ] && { echo "--- $d"; iconv -f CP932 -t UTF-8 "$work/$d/debug.txt" | tail -n 8; } >&2
    done
    exit 1
}

# A display of its own, on a number Xvfb finds free: room for both windows side by side.
(Xvfb -displayfd 3 -screen 0 1290x490x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1) &
xpid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
DISPLAY=:$(cat "$work/display")
export DISPLAY
# No sound device on a virtual display: OpenAL Soft plays into nothing.
ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
export ALSOFT_DRIVERS

# A program folder: the program itself (it finds its assets beside it) and the build's asset tree.
make_folder() {
    d="$work/$1"
    mkdir -p "$d/temp" "$d/replay" "$d/MacAddr"
    cp "$build/TessorVorlans" "$d/"
    for a in 1033.ini 1041.ini logo map mesh midi mp3 png wav; do
        [ -e "$build/$a" ] && ln -s "$build/$a" "$d/$a"
    done
    ln -s "$build/MacAddr/MacAddress.exe" "$d/MacAddr/MacAddress.exe"
    cp "$build/emblem.bmp" "$d/emblem.bmp"
}
make_folder host
make_folder alpha
# The second player's emblem in other colours, so that the room shows whose is whose.
convert "$build/emblem.bmp" -negate -type truecolor "BMP3:$work/alpha/emblem.bmp" 2>/dev/null
[ "$(wc -c <"$work/alpha/emblem.bmp")" -eq 12342 ] || cp "$build/emblem.bmp" "$work/alpha/emblem.bmp"

host_wrap=${NET_XVFB_HOST_WRAP:-}
join_wrap=${NET_XVFB_JOIN_WRAP:-}
address=${NET_XVFB_ADDRESS:-127.0.0.1}
start_game() {
    if [ "$1" = host ]; then wrap=$host_wrap; else wrap=$join_wrap; fi
    (cd "$work/$1" && shift && exec $wrap ./TessorVorlans -win -dbf "$@" >/dev/null 2>&1) &
    pids="$pids $!"
    eval "pid_$1=$!"
}

# The window of a process, moved to its place on the display.
window_of() {
    for _ in $(seq 100); do
        w=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1)
        [ -n "$w" ] && { xdotool windowmove "$w" "$2" 0; echo "$w"; return 0; }
        sleep 0.1
    done
    return 1
}

step=0
shot() {
    step=$((step + 1))
    name=$(printf '%s/%02d-%s.png' "$out" "$step" "$1")
    xwd -root -silent | convert xwd:- "png:$name" || fail "no screenshot of $1"
    echo "net-xvfb: $name"
}

# A key held long enough for the game's frame to see it, in that window.
key() {
    w=$1
    shift
    for k in "$@"; do
        xdotool windowfocus --sync "$w" 2>/dev/null
        xdotool keydown "$k"
        sleep 0.12
        xdotool keyup "$k"
        sleep 0.25
    done
}

type_text() {
    xdotool windowfocus --sync "$1" 2>/dev/null
    for _ in $(seq 14); do xdotool key BackSpace; done
    xdotool type --delay 60 "$2"
    sleep 0.2
    key "$1" Return
}

alive() {
    for p in $pids; do kill -0 "$p" 2>/dev/null || fail "a game ended ($1)"; done
}

start_game host -port 0
H=$(window_of "$pid_host" 0) || fail "the host's window did not open"
sleep 3
key "$H" Return
sleep 0.5
shot title
key "$H" Down Down Return
sleep 1
shot host-name
type_text "$H" host
shot host-connection
key "$H" Return
shot host-role
key "$H" Return
shot host-players
key "$H" Down Down Return
shot host-lobby
key "$H" Down Return
sleep 5
shot host-room
alive "hosting"
port=""
for _ in $(seq 50); do
    port=$(iconv -f CP932 -t UTF-8 "$work/host/debug.txt" 2>/dev/null | sed -n 's/.*(ポート \([0-9][0-9]*\)).*/\1/p' | tail -n 1)
    [ -n "$port" ] && break
    sleep 0.2
done
[ -n "$port" ] || fail "the host's log names no port"
echo "net-xvfb: the host is on port $port"

start_game alpha -port "$port"
A=$(window_of "$pid_alpha" 650) || fail "the second window did not open"
sleep 4
key "$A" Return Down Down Return
sleep 1
type_text "$A" alpha
key "$A" Return
shot alpha-role
key "$A" Down Return
shot alpha-join-method
key "$A" Down Return
shot alpha-address
type_text "$A" "$address"
sleep 1
shot joined
sleep 5
shot room
alive "joining"

# In the room: the second player goes to blue (F4, its team field, F4 back), both are ready.
key "$A" F4 Right Down Return
shot alpha-settings
key "$A" F4 F3
shot alpha-ready
key "$H" F3
sleep 2
shot loading
sleep 3
shot intro
sleep 4
shot battle
alive "the battle"
# The network statistics, while Tab is held.
xdotool windowfocus --sync "$H" 2>/dev/null
xdotool keydown Tab
sleep 1.5
shot battle-tab
xdotool keyup Tab
sleep 0.3
# The host goes back to the room: the battle ends on both, the other is told who left.
key "$H" Escape
shot back-to-room
sleep 4
shot room-again
alive "back in the room"
key "$A" F1
sleep 4
key "$H" F1
sleep 3
shot titles
echo "net-xvfb: $step screenshots in $out"
