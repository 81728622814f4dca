#!/bin/sh
# The network test bed: network battles between processes in network namespaces of their own, one
# per player, over links with a one-way delay, jitter and loss, or a link cut in the middle of a
# battle. Needs root, iproute2, vde2 (vde_switch, wirefilter) and nftables.
#
# Every client's link is a vde switch (a hub with a tap) in the host's namespace and a wirefilter in
# the client's, joining the switch to a tap there and delaying what crosses it both ways; each link
# is a subnet of its own with static ARP entries. Loss is an nftables rule on each namespace's
# input (so the share is per direction); a cut drops everything the link's ends receive. Addresses
# exist only inside the namespaces: nothing touches the machine's own interfaces.
#
# The machines are net_battle_runner --room processes: the host and its clients go through the
# game's menus and room to N battles in a row, each process kept across its battles; the figures
# come from net_battle_runner --bed-report over their folders. Every namespace, tap, process and
# socket the script made is removed when it ends, however it ends, and it ends by itself within
# its time bound.
#
# Usage: netbed.sh RUNNER OUT SCENARIO [--short | --battles N]
#   SCENARIO a: two players, 50 ms one way, 2 % loss each way
#            b: six players, client/server (the server relays), 50 ms, 2 %
#            c: two players, 100 ms one way with 20 ms of jitter
#            d: three players at 50 ms and 2 %; in every battle a client's link is cut (a new client
#               joins for each); the others must see it leave within 8 s and fight on
#            e: three players at 50 ms and 2 %; in every battle the host's link is cut; the clients
#               must get the session's end within 8 s and return to the title
#            base: two players with neither delay nor loss, the figures' baseline
#            hud: two real games (scripts/net-xvfb.sh) at 50 ms one way, 100 ms round trip, with
#               screenshots into OUT, the network statistics (Tab) among them
#   20 battles each (--short: 2), at the game's 33 ms a frame (--short: 10 ms), at most 3 minutes
#   of battle each. OUT keeps every machine's folder and the table (OUT/table.txt).
# Exit codes: 0 passed, 1 failed, 77 skipped (not root, or a tool or network namespaces missing).
set -u

runner=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
out=$2
scenario=$3
short=${4:-}
count=${5:-}

skip() {
    echo "SKIPPED: $1"
    exit 77
}
[ "$(id -u)" = 0 ] || skip "the test bed needs root"
probe=tvprobe$$
ip netns add "$probe" 2>/dev/null || skip "this machine allows no network namespaces"
ip netns del "$probe"
for tool in ip vde_switch wirefilter nft timeout setsid; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/install-deps.sh)"
done

# Unique names, so that runs side by side do not meet.
tag=$(printf '%x' $$)$(od -An -N2 -tx1 /dev/urandom | tr -d ' ')
work=$(mktemp -d /tmp/netbed.XXXXXX)
namespaces=""
pids=""
watchdog=""

cleanup() {
    trap - EXIT INT TERM
    [ -n "$watchdog" ] && kill "$watchdog" 2>/dev/null
    for p in $pids; do kill "$p" 2>/dev/null; done
    # What runs inside the namespaces (switches, wirefilters, the runners) is ended by namespace.
    for ns in $namespaces; do
        inside=$(ip netns pids "$ns" 2>/dev/null)
        [ -n "$inside" ] && kill $inside 2>/dev/null
    done
    sleep 0.3
    for ns in $namespaces; do
        inside=$(ip netns pids "$ns" 2>/dev/null)
        [ -n "$inside" ] && kill -9 $inside 2>/dev/null
    done
    wait 2>/dev/null
    for ns in $namespaces; do ip netns del "$ns" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# What each scenario is.
players=2 server="" delay=50 jitter=0 loss=2 cut="" kinds="joker,icarus" teams="0,1"
case "$scenario" in
a) ;;
b) players=6 server="--server" kinds="joker,cerbe,tarta,icarus,joker,cerbe" teams="0,1,0,1,0,1" ;;
c) delay=100 jitter=20 loss=0 ;;
d) players=3 cut=client kinds="joker,cerbe,tarta" teams="0,1,0" ;;
e) players=3 cut=host kinds="joker,cerbe,tarta" teams="0,1,0" ;;
hud) loss=0 ;;
base) delay=0 loss=0 ;;
*) echo "unknown scenario $scenario"; exit 2 ;;
esac
# The cut comes 3-6 s into a battle (the short form's battles last seconds: 2-3 s).
if [ "$short" = --short ]; then battles=2 pace=10 cut_after=2 cut_spread=2; else battles=20 pace=33 cut_after=3 cut_spread=4; fi
[ "$short" = --battles ] && battles=$count
cap=$((180000 / pace))
# A battle with its intro, result and room: at most the cap and a minute more; the bed as a whole.
per_battle=$((180 + 60))
run_limit=$((battles * per_battle + 120))
bed=$$
(
    trap 'kill $sleeper 2>/dev/null; exit 0' TERM
    sleep $((run_limit + 60)) &
    sleeper=$!
    wait $sleeper && echo "netbed: the run passed its time bound" >&2 && kill -TERM $bed
) </dev/null >/dev/null 2>&1 &
watchdog=$!

mkdir -p "$out"
out=$(cd "$out" && pwd)
# What an earlier run left there.
rm -rf "$out"/host* "$out"/alpha* "$out"/bravo* "$out"/charlie "$out"/delta "$out"/echo "$out"/table.txt "$out"/cuts.txt

# The namespaces: the host's, then one per client; client i's link is subnet 10.45.i.0/24, the host
# 10.45.i.1 on its tap h<i>, the client 10.45.i.2 on its tap c.
host_ns=tvh$tag
make_ns() {
    ip netns add "$1" || exit 1
    namespaces="$namespaces $1"
    ip -n "$1" link set lo up
    # Loss on the way in, and the cut chain (empty until a link is cut).
    ip netns exec "$1" nft -f - <<EOF || exit 1
table inet tvbed {
    chain cut { type filter hook input priority -10; }
    chain loss {
        type filter hook input priority 0;
        meta l4proto udp numgen random mod 100 < $loss counter drop
    }
}
EOF
}
# Waits until the interface exists in the namespace (at most 5 s).
wait_link() {
    for _ in $(seq 50); do
        ip -n "$1" link show "$2" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "netbed: no $2 in $1" >&2
    exit 1
}
make_ns "$host_ns"
i=1
while [ "$i" -lt "$players" ]; do
    ns=tvc$i$tag
    make_ns "$ns"
    sock=$work/switch$i
    ip netns exec "$host_ns" setsid sh -c "sleep infinity | vde_switch --hub --tap h$i --sock $sock" \
        </dev/null >"$work/switch$i.log" 2>&1 &
    wait_link "$host_ns" "h$i"
    filter_delay=$delay
    [ "$jitter" -gt 0 ] && filter_delay=$delay+$jitter
    ip netns exec "$ns" setsid sh -c "sleep infinity | wirefilter -v $sock:tap://c -d $filter_delay" \
        </dev/null >"$work/wirefilter$i.log" 2>&1 &
    wait_link "$ns" c
    hmac=02:45:00:00:0$i:01
    cmac=02:45:00:00:0$i:02
    ip -n "$host_ns" link set "h$i" address $hmac
    ip -n "$ns" link set c address $cmac
    ip -n "$host_ns" addr add 10.45.$i.1/24 dev "h$i"
    ip -n "$ns" addr add 10.45.$i.2/24 dev c
    ip -n "$host_ns" link set "h$i" up
    ip -n "$ns" link set c up
    ip -n "$host_ns" neigh replace 10.45.$i.2 lladdr $cmac dev "h$i" nud permanent
    ip -n "$ns" neigh replace 10.45.$i.1 lladdr $hmac dev c nud permanent
    i=$((i + 1))
done

# Cuts the link of client i (0: the host's, every link) or mends it: its ends drop all they receive.
cut_link() {
    if [ "$1" = 0 ]; then
        ip netns exec "$host_ns" nft add rule inet tvbed cut drop
        for n in $namespaces; do [ "$n" = "$host_ns" ] || ip netns exec "$n" nft add rule inet tvbed cut drop; done
    else
        ip netns exec "$host_ns" nft add rule inet tvbed cut ip saddr 10.45.$1.2 drop
        ip netns exec "tvc$1$tag" nft add rule inet tvbed cut drop
    fi
}
mend_links() {
    for n in $namespaces; do ip netns exec "$n" nft flush chain inet tvbed cut; done
}

now_ms() { date +%s%3N; }

# Waits (at most $3 s) for a line matching the sed pattern in the file; prints its first match.
wait_for() {
    for _ in $(seq $(($3 * 10))); do
        found=$(sed -n "$2" "$1" 2>/dev/null | head -n 1)
        [ -n "$found" ] && { echo "$found"; return 0; }
        sleep 0.1
    done
    return 1
}

names="host alpha bravo charlie delta echo"
name_of() { echo $names | cut -d' ' -f$(($1 + 1)); }
# NETBED_RUNNER_OPTIONS (--log, say) go to every runner.
common="--room --rule 1 --bot --pace $pace --cap $cap --kinds $kinds --teams $teams $server ${NETBED_RUNNER_OPTIONS:-}"
failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

# Starts machine i (0 the host) in its namespace: start NAME I BATTLES FOLDER [extra options].
start() {
    name=$1 index=$2 count=$3 folder=$4
    shift 4
    mkdir -p "$folder"
    if [ "$index" = 0 ]; then
        ns=$host_ns role="--host 0 --bind 0.0.0.0 --players $players"
    else
        ns=tvc$index$tag role="--join 10.45.$index.1:$port"
    fi
    (cd "$folder" && exec ip netns exec "$ns" timeout $((run_limit + 30)) "$runner" $role $common --battles "$count" \
        --timeout "$run_limit" --folder "$folder" --name "$name" "$@" >"$folder/out.txt" 2>"$folder/err.txt") &
    last_pid=$!
    pids="$pids $last_pid"
}

if [ "$scenario" = hud ]; then
    NET_XVFB_HOST_WRAP="ip netns exec $host_ns" NET_XVFB_JOIN_WRAP="ip netns exec tvc1$tag" NET_XVFB_ADDRESS=10.45.1.1 \
        sh "$(dirname "$0")/net-xvfb.sh" "$out"
    exit $?
fi

# The host, and the port it got: host FOLDER BATTLES [extra options].
start_host() {
    start host 0 "$2" "$1" ${3:-}
    host_pid=$last_pid
    port=$(wait_for "$1/out.txt" 's/^port \([0-9][0-9]*\)$/\1/p' 30) || {
        fail "the host printed no port"
        tail -n 5 "$1/err.txt"
        exit 1
    }
}
: >"$out/cuts.txt"

# The first time (wall clock ms) at or after $3 that the file has a line "$2 MS ...", waiting at most 30 s.
wait_after() {
    for _ in $(seq 300); do
        t=$(sed -n "s/^$2 \([0-9]*\).*/\1/p" "$1" 2>/dev/null | awk -v c="$3" '$1 >= c' | head -n 1)
        [ -n "$t" ] && { echo "$t"; return 0; }
        sleep 0.1
    done
    return 1
}

join() {
    start "$1" "$2" "$3" "$out/$4" ${5:-}
    wait_for "$out/$4/out.txt" '/^room slot/p' 60 >/dev/null || {
        fail "$4 did not reach the room"
        tail -n 5 "$out/$4/err.txt"
        exit 1
    }
}

# Cuts link $2 (cut_link) a few seconds into the battle whose start the output $1 shows; the time
# of the cut in cut_at and cuts.txt.
cut_in_battle() {
    wait_for "$1" '/^battle 1 started/p' 60 >/dev/null || fail "battle $k did not start"
    sleep $((cut_after + k % cut_spread))
    grep -q '^battle 1 winner' "$1" && fail "battle $k ended before the cut"
    cut_at=$(now_ms)
    cut_link "$2"
    echo "cut $k $cut_at" >>"$out/cuts.txt"
}

case "$scenario" in
a | b | c | base)
    start_host "$out/host" "$battles"
    clients=""
    i=1
    while [ "$i" -lt "$players" ]; do
        join "$(name_of $i)" $i "$battles" "$(name_of $i)"
        clients="$clients $last_pid"
        i=$((i + 1))
    done
    for p in $clients $host_pid; do wait "$p" || fail "a machine did not finish (exit $?)"; done
    folders=""
    for i in $(seq 0 $((players - 1))); do folders="$folders $out/$(name_of $i)"; done
    ;;
d)
    # alpha stays; bravo<k> joins for battle k, and its link is cut a few seconds into it.
    start_host "$out/host" "$battles"
    join alpha 1 "$battles" alpha
    alpha_pid=$last_pid
    k=1
    while [ "$k" -le "$battles" ]; do
        join bravo 2 1 "bravo$k" --session-end-expected
        bravo_pid=$last_pid
        cut_in_battle "$out/bravo$k/out.txt" 2
        for who in host alpha; do
            seen=$(wait_after "$out/$who/out.txt" "left at" "$cut_at")
            if [ -z "$seen" ]; then
                fail "battle $k: $who did not see bravo leave"
            else
                echo "leave $k $who $((seen - cut_at))" >>"$out/cuts.txt"
            fi
        done
        wait "$bravo_pid" || fail "battle $k: the cut client did not return to its title (exit $?)"
        mend_links
        k=$((k + 1))
    done
    for p in $alpha_pid $host_pid; do wait "$p" || fail "a machine did not carry on to its last battle (exit $?)"; done
    folders="$out/host $out/alpha"
    ;;
e)
    # A fresh session for every battle; the host's link is cut a few seconds into it.
    k=1
    while [ "$k" -le "$battles" ]; do
        start_host "$out/host$k" 1 --session-end-expected
        join alpha 1 1 "alpha$k" --session-end-expected
        a_pid=$last_pid
        join bravo 2 1 "bravo$k" --session-end-expected
        b_pid=$last_pid
        cut_in_battle "$out/host$k/out.txt" 0
        for who in alpha bravo; do
            wait "$( [ $who = alpha ] && echo $a_pid || echo $b_pid)" || fail "round $k: $who did not return to the title"
            ended=$(sed -n 's/^session ended at \([0-9]*\)$/\1/p' "$out/$who$k/out.txt" | head -n 1)
            titled=$(sed -n 's/^title at \([0-9]*\)$/\1/p' "$out/$who$k/out.txt" | head -n 1)
            if [ -z "$ended" ] || [ -z "$titled" ]; then
                fail "round $k: $who got no session end or title"
            else
                echo "end $k $who $((ended - cut_at)) $((titled - cut_at))" >>"$out/cuts.txt"
            fi
        done
        wait "$host_pid" || true
        mend_links
        k=$((k + 1))
    done
    folders=""
    ;;
esac

# The table.
{
    case "$scenario" in
    a) echo "scenario a: 2 players, peer to peer, 50 ms one way, 2 % loss each way, $battles battles" ;;
    b) echo "scenario b: 6 players, client/server (relayed), 50 ms one way, 2 % loss each way, $battles battles" ;;
    c) echo "scenario c: 2 players, peer to peer, 100 ms one way with 20 ms jitter, $battles battles" ;;
    base) echo "baseline: 2 players, peer to peer, no delay, no loss, $battles battles" ;;
    d) echo "scenario d: 3 players, 50 ms, 2 %, a client's link cut in each of $battles battles" ;;
    e) echo "scenario e: 3 players, 50 ms, 2 %, the host's link cut in each of $battles sessions" ;;
    esac
    if [ -n "$folders" ]; then
        games=$folders
        if [ "$scenario" = d ]; then
            # Every battle here ends with the cut: what is checked is the leaving and the carrying on.
            "$runner" --bed-report --battles "$battles" $games | grep -E "resident memory|MotionSync|timed-out|round trip"
        else
            "$runner" --bed-report $( [ -n "$server" ] && echo --relay) --battles "$battles" $games ||
                echo "FAIL: the figures"
        fi
    fi
    if [ "$scenario" = d ]; then
        worst=$(awk '$1 == "leave" { if ($4 > w) w = $4 } END { print w + 0 }' "$out/cuts.txt")
        n=$(grep -c '^leave' "$out/cuts.txt")
        v=ok
        [ "$worst" -le 8000 ] && [ "$n" -eq $((battles * 2)) ] || v=FAIL
        for who in host alpha; do
            [ "$(grep -c '^left at' "$out/$who/out.txt")" -eq "$battles" ] || v=FAIL
        done
        printf '  %-56s %-52s %s\n' "the others saw the cut player leave" "$n of $((battles * 2)), at most $worst ms after the cut" $v
        v=ok
        grep -q "^left after $battles battles" "$out/host/out.txt" && grep -q "^left after $battles battles" "$out/alpha/out.txt" || v=FAIL
        printf '  %-56s %-52s %s\n' "host and alpha carried on to the last battle" "$(grep -c '^battle .* winner' "$out/host/out.txt") battles" $v
    fi
    if [ "$scenario" = e ]; then
        worst=$(awk '$1 == "end" { if ($4 > w) w = $4 } END { print w + 0 }' "$out/cuts.txt")
        title=$(awk '$1 == "end" { if ($5 > w) w = $5 } END { print w + 0 }' "$out/cuts.txt")
        n=$(grep -c '^end' "$out/cuts.txt")
        v=ok
        [ "$worst" -le 8000 ] && [ "$n" -eq $((battles * 2)) ] || v=FAIL
        printf '  %-56s %-52s %s\n' "clients told the session ended" "$n of $((battles * 2)), at most $worst ms after the cut" $v
        printf '  %-56s %-52s %s\n' "clients back at the title" "at most $title ms after the cut" $v
    fi
} >"$out/table.txt" 2>&1
grep -q "FAIL" "$out/table.txt" && failures=$((failures + 1))
cat "$out/table.txt"
[ "$failures" = 0 ] || { echo "netbed $scenario: FAILED"; exit 1; }
echo "netbed $scenario: PASS"
