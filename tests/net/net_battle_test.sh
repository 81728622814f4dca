#!/bin/sh
# A network battle across processes on 127.0.0.1, fought to its end by net_battle_runner with the
# computer player at every machine's controls: a host on a port it picks and one client (two) or
# a server and two clients (three), each process in a program folder of its own. Then the checks
# across the folders (net_battle_runner --compare), the emblems exchanged, and every machine's
# recording played back to its end, sending nothing and ending as it was fought. Every process is
# ended and the folders removed however the test ends.
# Usage: net_battle_test.sh NET_BATTLE_RUNNER two|three [KEEP_DIR]
set -u
runner=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shape=${2:-two}
keep=${3:-}

. "$(dirname "$0")/process_lib.sh"

fail() {
    echo "FAIL: $1"
    for d in $machines; do
        [ -f "$work/$d.out" ] || continue
        echo "--- $d"
        cat "$work/$d.out"
        tail -n 5 "$work/$d.err"
    done
    exit 1
}

# A short fight in the training room: the leader's fall ends it. Every machine plays at 10 ms a
# frame, so the battle takes seconds and every process keeps the others' pace.
common="--rule 1 --bot --record --pace 10 --seed 7"
if [ "$shape" = three ]; then
    machines="host alpha bravo"
    hostargs="--server --players 3 --kinds joker,icarus,tarta --teams 0,1,1"
    joinargs="--server"
    compare="--relay"
else
    machines="host alpha"
    hostargs="--players 2 --kinds joker,icarus"
    joinargs=""
    compare=""
fi

(cd "$work" && exec timeout 150 "$runner" --host 0 $hostargs $common --folder host --name host >host.out 2>host.err) &
hostpid=$!
pids=$hostpid
port=$(wait_for "$work/host.out" 's/^port \([0-9][0-9]*\)$/\1/p' "$hostpid") || fail "the host printed no port"

joined=""
for d in $machines; do
    [ "$d" = host ] && continue
    (cd "$work" && exec timeout 150 "$runner" --join "127.0.0.1:$port" $joinargs $common --folder "$d" --name "$d" \
        >"$d.out" 2>"$d.err") &
    pids="$pids $!"
    joined="$joined $!"
    # The table's order is the order of the joins.
    sleep 0.3
done
for p in $joined; do wait "$p" || fail "a client did not finish"; done
wait "$hostpid" || fail "the host did not finish"

folders=""
for d in $machines; do folders="$folders $work/$d"; done
"$runner" --compare $compare $folders || fail "the machines disagree"

# What the host sent as its emblem is the emblem of the host's slot on every client.
for d in $machines; do
    [ "$d" = host ] && continue
    cmp -s "$work/host/emblem.bmp" "$work/$d/temp/user0.bmp" || fail "$d has not the host's emblem"
done

for d in $machines; do
    rep=$(ls "$work/$d/replay/"*.rep 2>/dev/null | head -n 1)
    [ -n "$rep" ] || fail "$d recorded nothing"
    (cd "$work" && timeout 120 "$runner" --replay "$rep" --pace 0 --seed 7 --folder "played-$d" >"played-$d.out" \
        2>"played-$d.err") || fail "the playback of $d did not finish"
    "$runner" --compare-playback "$work/$d" "$work/played-$d" || fail "the playback of $d ended otherwise"
done
grep -h "^battle frames" "$work/host.out"
echo "PASS"
