#!/bin/sh
# Records, or compares against a recording, what a change to the engine's speed must not change:
# the battles' hashes after every frame, the playback of replays recorded before the change, and
# the pictures of drawn battles.
#   scripts/check-unchanged.sh record DIR [BUILD]   the baseline, into DIR (replays included)
#   scripts/check-unchanged.sh compare DIR [BUILD]  the same again, failing on any difference
set -e
mode=$1
dir=$2
build=${3:-build}
[ "$mode" = record ] || [ "$mode" = compare ] || { echo "usage: $0 record|compare DIR [BUILD]" >&2; exit 2; }
[ -n "$dir" ] || { echo "usage: $0 record|compare DIR [BUILD]" >&2; exit 2; }
build=$(cd "$build" && pwd)
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

# A program folder of its own whose assets are the build's, so that the settings and replays the
# battles write stay there.
stage=$(mktemp -d /tmp/tv-check-XXXXXX)
trap 'rm -rf "$stage"' EXIT
for entry in logo png mesh wav midi map emblem.bmp 1033.ini 1041.ini; do
    ln -s "$build/$entry" "$stage/$entry"
done
mkdir -p "$stage/MacAddr"
ln -s "$build/MacAddr/MacAddress.exe" "$stage/MacAddr/MacAddress.exe"

export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
out=$dir
[ "$mode" = compare ] && out=$stage/now && mkdir -p "$out"
cd "$stage"
if [ "$mode" = record ]; then
    rm -rf "$dir/replays"
    "$build/battle_check" record "$dir/replays" > "$dir/recorded.txt"
fi
"$build/battle_check" battles > "$out/battles.txt" &
battles=$!
"$build/battle_check" play "$dir/replays" > "$out/playback.txt" &
playback=$!
mkdir -p "$out/pictures"
"$build/battle_check" pictures "$out/pictures" > "$out/pictures.txt"
wait $battles
wait $playback
[ "$mode" = record ] && { echo "recorded into $dir"; exit 0; }

status=0
for f in battles.txt playback.txt pictures.txt; do
    if cmp -s "$dir/$f" "$out/$f"; then
        echo "$f: unchanged"
    else
        echo "$f: CHANGED"
        diff "$dir/$f" "$out/$f" | head -20
        status=1
    fi
done
exit $status
