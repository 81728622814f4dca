#!/bin/sh
# The test bed's report on the folders of a two-machine battle written here: whether the end's table
# agrees where one machine's end came while slot 1's wreck still ran there (each machine counts the
# wreck from when it heard of the kill), and disagrees where the robot should have been back or a
# hit went missing.
# Usage: net_compare_test.sh NET_BATTLE_RUNNER
set -u
runner=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# machine FOLDER SLOT LAST_FRAME DOWN_FROM DOWN_TO STATE ARMOUR: slot 1 is down over the frames
# DOWN_FROM..DOWN_TO and ends in STATE with ARMOUR; slot 0 stands still throughout.
machine() {
    dir=$1/battle-1
    mkdir -p "$dir"
    awk -v last="$3" -v from="$4" -v to="$5" 'BEGIN {
        for (f = 0; f <= last; ++f) {
            s = (f >= from && f <= to) ? 2 : 1
            printf "%d 0 1 5 0 5 5 5 5 5 5 5  5 0 5 5 0 %d\n", f, 1000 + f * 33
            printf "%d 1 %d -5 0 -5 5 5 5 5 5 5  -5 0 -5 5 0 %d\n", f, s, 1000 + f * 33
        }
    }' >"$dir/positions.txt"
    : >"$dir/intervals.txt"
    cat >"$dir/summary.txt" <<EOF
slot $2 runs $2
battle frames $3 winner red
robot 0 kind joker state active armour 3000 shield 500 kills 1 deaths 0
robot 1 kind cerbe state $6 armour $7 shield 240 kills 0 deaths 1
traffic dropped 0 timedout 0 relayed 0 sent 100 timed 100
memory 30000
EOF
}

# case NAME EXPECTED OWNER_ARGS... -- COPY_ARGS...: the owner of slot 1 is alpha, the copy the host's.
case_of() {
    name=$1 expected=$2
    shift 2
    rm -rf "$work/host" "$work/alpha"
    machine "$work/alpha" 1 "$1" "$2" "$3" "$4" "$5"
    machine "$work/host" 0 "$6" "$7" "$8" "$9" "${10}"
    row=$("$runner" --bed-report --battles 1 "$work/host" "$work/alpha" | grep "same winner")
    case "$row" in
    *" $expected") echo "ok: $name" ;;
    *) echo "wrong: $name: $row"; failures=$((failures + 1)) ;;
    esac
}

#       name                                   expected owner: last from to state armour   copy: last from to state armour
case_of "the end cut the copy's wreck short"   ok       70 10 60 active 2100              65 20 65 destroyed 0
case_of "the end cut the owner's wreck short"  ok       55 10 55 destroyed 0              70 12 62 active 2100
case_of "the copy stayed down past its wreck"  FAIL     70 10 60 active 2100              70 5 70 destroyed 0
case_of "a hit missing on the copy"            FAIL     70 10 60 active 2100              70 12 62 active 1900
case_of "the same end everywhere"              ok       70 10 60 active 2100              70 12 62 active 2100

if [ "$failures" -eq 0 ]; then
    echo PASS
else
    echo FAIL
    exit 1
fi
