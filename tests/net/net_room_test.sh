#!/bin/sh
# Network battles through the game's own front end and match room, across processes on 127.0.0.1:
# net_battle_runner --room drives each game by fake keys from its title through the network menus
# to the room, sets its robot, team and (on the host) the rule and the computer players there,
# marks itself ready, fights with the computer player at its controls, and comes back to the room
# for the next battle; after the last it leaves to the title. Each process runs in a program folder
# of its own and ends within its time-out. Then every battle is checked across the folders
# (net_battle_runner --compare: the same winner, kills and deaths, armour, and the robots where
# their owners had them). Every process is ended and the folders removed however the test ends.
# Usage: net_room_test.sh NET_BATTLE_RUNNER three|lobby [LOBBY_PROGRAM] [KEEP_DIR]
#   three: a server and two clients typing its address, two battles in a row.
#   lobby: a host registered on a lobby server (tools/lobby, on a free port, in memory) and a client
#          that finds it in the lobby's host list, one battle.
set -u
runner=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shape=${2:-three}
lobby_program=${3:-}
[ -n "$lobby_program" ] && lobby_program=$(cd "$(dirname "$lobby_program")" && pwd)/$(basename "$lobby_program")
keep=${4:-}

. "$(dirname "$0")/process_lib.sh"

fail() {
    echo "FAIL: $1"
    for f in "$work"/*.out; do
        [ -f "$f" ] || continue
        echo "--- $(basename "$f" .out)"
        cat "$f"
        tail -n 5 "${f%.out}.err"
    done
    exit 1
}

# A short fight in the training room: the leader's fall ends it. 10 ms a frame keeps every machine
# on the others' pace while the battle takes seconds.
common="--room --rule 1 --bot --pace 10 --seed 7 --timeout 100"
if [ "$shape" = lobby ]; then
    machines="host alpha"
    # The host adds a computer player on its own team.
    kinds="--kinds joker,cerbe,tarta --teams 0,1,0"
    battles=1
    (cd "$work" && exec "$lobby_program" --listen 127.0.0.1:0 --db :memory: >lobby.log 2>&1) &
    pids=$!
    lobby_port=$(wait_for "$work/lobby.log" 's/^lobby: listening on 127\.0\.0\.1:\([0-9][0-9]*\) .*/\1/p') ||
        fail "the lobby printed no port"
    hostargs="--players 2 --lobby 127.0.0.1:$lobby_port"
    joinextra="--lobby 127.0.0.1:$lobby_port"
    relay=""
else
    machines="host alpha bravo"
    kinds="--kinds joker,cerbe,tarta --teams 0,1,0"
    battles=2
    hostargs="--server --players 3"
    joinextra="--server"
    relay="--relay"
fi
common="$common $kinds --battles $battles"

(cd "$work" && exec timeout 110 "$runner" --host 0 $hostargs $common --folder host --name host >host.out 2>host.err) &
hostpid=$!
pids="$pids $hostpid"
port=$(wait_for "$work/host.out" 's/^port \([0-9][0-9]*\)$/\1/p') || fail "the host printed no port"

joined=""
for d in $machines; do
    [ "$d" = host ] && continue
    (cd "$work" && exec timeout 110 "$runner" --join "127.0.0.1:$port" $joinextra $common --folder "$d" --name "$d" \
        >"$d.out" 2>"$d.err") &
    pids="$pids $!"
    joined="$joined $!"
    # The table's order is the order of the joins: the next one comes once this one is in the room.
    wait_for "$work/$d.out" '/^room slot/p' >/dev/null || fail "$d did not reach the room"
done
for p in $joined; do wait "$p" || fail "a client did not finish"; done
wait "$hostpid" || fail "the host did not finish"

for d in $machines; do
    grep -q "^left after $battles battles$" "$work/$d.out" || fail "$d did not leave after $battles battles"
done
b=1
while [ "$b" -le "$battles" ]; do
    winners=$(for d in $machines; do sed -n "s/^battle $b winner \([a-z]*\) .*/\1/p" "$work/$d.out"; done | sort -u)
    [ "$(echo "$winners" | wc -l)" -eq 1 ] || fail "battle $b: the machines name different winners: $winners"
    [ "$winners" = red ] || [ "$winners" = blue ] || fail "battle $b was not fought to its end: $winners"
    folders=""
    for d in $machines; do folders="$folders $work/$d/battle-$b"; done
    "$runner" --compare $relay $folders || fail "battle $b: the machines disagree"
    b=$((b + 1))
done
if [ "$shape" = lobby ]; then
    grep -q " register 127\.0\.0\.1" "$work/lobby.log" || fail "the host did not register on the lobby"
    grep -q " list" "$work/lobby.log" || fail "the client did not fetch the lobby's list"
    grep -q " update 127\.0\.0\.1" "$work/lobby.log" || fail "the host did not keep its entry up to date"
    grep -q " scores 2 from 127\.0\.0\.1" "$work/lobby.log" || fail "the host did not report both players' scores"
fi
grep -h "^battle" "$work/host.out"
echo "PASS"
