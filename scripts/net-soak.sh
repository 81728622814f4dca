#!/bin/sh
# make net-soak: the network test bed's five scenarios (scripts/netbed.sh) side by side, each in
# namespaces of its own, 20 battles each; then their tables as one. At most 90 minutes.
# Usage: net-soak.sh RUNNER OUT
# The runner and the bed's scripts are copied into OUT first: a build or an edit while the soak
# runs does not reach it.
set -u
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out/bin"
out=$(cd "$out" && pwd)
cp "$1" "$out/bin/net_battle_runner" && cp "$here/netbed.sh" "$here/net-xvfb.sh" "$out/bin/" || exit 1
runner=$out/bin/net_battle_runner
started=$(date +%s)
pids=""
for s in a b c d e; do
    sh "$out/bin/netbed.sh" "$runner" "$out/$s" "$s" >"$out/$s.log" 2>&1 &
    pids="$pids $!"
done
trap 'for p in $pids; do kill "$p" 2>/dev/null; done; wait' INT TERM
status=0
for p in $pids; do wait "$p" || status=1; done
{
    echo "network soak, $(date -u '+%Y-%m-%d %H:%M') UTC, $(( ($(date +%s) - started) / 60 )) minutes, load $(cut -d' ' -f1-3 /proc/loadavg)"
    for s in a b c d e; do
        if [ -s "$out/$s/table.txt" ]; then cat "$out/$s/table.txt"; else echo "scenario $s: no table"; tail -n 5 "$out/$s.log"; fi
        grep "^FAIL" "$out/$s.log" | grep -v "^FAIL: the figures" | head -n 5
    done
    [ "$status" = 0 ] && echo "net-soak: PASS" || echo "net-soak: FAILED"
} | tee "$out/table.txt"
exit $status
