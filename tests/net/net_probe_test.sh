#!/bin/sh
# The session across processes on 127.0.0.1: a host of net_probe on a port it picks, two joins that
# must end with the host's player table as the host prints it, and a join of another version that
# must be refused. Each process runs in a folder of its own; every process is ended and the folders
# removed however the test ends.
# Usage: net_probe_test.sh NET_PROBE [peer|server]
set -u
probe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
mode=${2:-peer}
joinmode=peer
[ "$mode" = server ] && joinmode=client

. "$(dirname "$0")/process_lib.sh"

fail() {
    echo "FAIL: $1"
    for d in host alpha bravo old; do
        [ -f "$work/$d/out" ] || continue
        echo "--- $d"
        cat "$work/$d/out"
        tail -n 20 "$work/$d/log"
    done
    exit 1
}

for d in host alpha bravo old; do mkdir -p "$work/$d"; done

(cd "$work/host" && exec "$probe" host --bind 127.0.0.1 --port 0 --mode "$mode" --name host --expect 3 >out 2>log) &
hostpid=$!
pids=$hostpid

port=$(wait_for "$work/host/out" 's/^port \([0-9][0-9]*\)$/\1/p' "$hostpid") || fail "the host printed no port"

join() {
    name=$1
    shift
    cd "$work/$name" && exec "$probe" join 127.0.0.1 --port "$port" --mode "$joinmode" --name "$name" "$@" >out 2>log
}

(join old --version 0.04X)
grep -qx "refused: another version" "$work/old/out" || fail "the join of another version was not refused"

(join alpha --expect 3) &
alphapid=$!
pids="$pids $alphapid"
(join bravo --expect 3) &
bravopid=$!
pids="$pids $bravopid"

wait "$alphapid" || fail "alpha did not finish"
wait "$bravopid" || fail "bravo did not finish"
wait "$hostpid" || fail "the host did not finish"

for d in alpha bravo; do
    grep -qx "echo: hello from $d" "$work/$d/out" || fail "$d got no echo"
done
want=$(grep '^table 3:' "$work/host/out" | tail -n 1)
[ -n "$want" ] || fail "the host never had three players"
for d in alpha bravo; do
    got=$(grep '^table 3:' "$work/$d/out" | tail -n 1)
    [ "$got" = "$want" ] || fail "$d ended with another table: $got"
done
echo "$want"
echo "PASS"
