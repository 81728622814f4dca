#!/bin/sh
# make net-soak: the network test bed's five scenarios (scripts/netbed.sh) side by side, each in
# namespaces of its own, 20 battles each; then their tables as one. At most 90 minutes.
# Usage: net-soak.sh RUNNER OUT
set -u
runner=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
pids=""
for s in a b c d e; do
    sh "$here/netbed.sh" "$runner" "$out/$s" "$s" >"$out/$s.log" 2>&1 &
    pids="$pids $!"
done
trap 'for p in $pids; do kill "$p" 2>/dev/null; done; wait' INT TERM
status=0
for p in $pids; do wait "$p" || status=1; done
echo "network soak ($(date -u +%Y-%m-%d), $(nproc) cores)"
for s in a b c d e; do
    if [ -f "$out/$s/table.txt" ]; then cat "$out/$s/table.txt"; else echo "scenario $s: no table"; tail -n 5 "$out/$s.log"; fi
    grep "^FAIL" "$out/$s.log" | grep -v "^FAIL: the figures" | head -n 5
done
[ "$status" = 0 ] && echo "net-soak: PASS" || echo "net-soak: FAILED"
exit $status
