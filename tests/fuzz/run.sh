#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for the given time each, one after the other, and prints
# one line per target: runs, executions per second, coverage, findings.
#   tests/fuzz/run.sh [FUZZ_BUILD] [SECONDS] [PROGRAM_FOLDER]
# Each target grows its corpus in FUZZ_BUILD/fuzz-corpus/<name> and starts from it, from its kept
# findings (tests/fixtures/fuzz/<name>), from the hand-made fixtures of its format and, when the
# program folder holds a generated asset tree, from the smallest of the game's own files of its
# format (copied into FUZZ_BUILD/fuzz-seeds/<name>). Inputs that fail land in
# FUZZ_BUILD/fuzz-findings/<name>; the full output of a run in FUZZ_BUILD/fuzz-logs/<name>.log.
# FUZZ_TARGETS (names separated by spaces or commas, with or without "fuzz_") runs only those.
set -u
build=${1:-build-fuzz}
seconds=${2:-60}
assets=${3:-build}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
fixtures=$source_dir/tests/fixtures
build=$(cd "$build" 2>/dev/null && pwd) || { echo "no fuzz build: run make fuzz first" >&2; exit 1; }
assets=$(cd "$assets" 2>/dev/null && pwd) || assets=/nonexistent

shopt -s nullglob
targets=()
if [ -n "${FUZZ_TARGETS:-}" ]; then
  for name in ${FUZZ_TARGETS//,/ }; do
    name=${name#fuzz_}
    if [ ! -x "$build/tests/fuzz/fuzz_$name" ]; then
      echo "no fuzz target $name in $build/tests/fuzz" >&2
      exit 1
    fi
    targets+=("$build/tests/fuzz/fuzz_$name")
  done
else
  targets=("$build"/tests/fuzz/fuzz_*)
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $build/tests/fuzz: run make fuzz first" >&2
  exit 1
fi

status=0
for bin in "${targets[@]}"; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  name=${name#fuzz_}
  corpus=$build/fuzz-corpus/$name
  findings=$build/fuzz-findings/$name
  log=$build/fuzz-logs/$name.log
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"

  # The game's own files of the target's format, gathered from the asset tree.
  seeds=$build/fuzz-seeds/$name
  rm -rf "$seeds"
  mkdir -p "$seeds"
  case $name in
    bmp) pattern='*.bmp' ;;
    tga) pattern='*.tga' ;;
    png) pattern='*.png' ;;
    jpeg) pattern='*.jpg' ;;
    xfile) pattern='*.x' ;;
    wav | sound) pattern='*.wav' ;;
    midi) pattern='*.mid' ;;
    arena_ini) pattern='test.ini' ;;
    *) pattern='' ;;
  esac
  if [ -n "$pattern" ] && [ -d "$assets" ]; then
    # A few of the smallest: large seeds only slow the run down.
    find "$assets" -path "$build" -prune -o -type f -iname "$pattern" -size -64k -printf '%s %p\n' 2>/dev/null |
      sort -n | head -20 | cut -d' ' -f2- | while read -r f; do cp "$f" "$seeds/"; done
  fi

  extra=()
  case $name in
    bmp | tga | png | jpeg) extra=("$fixtures/images") ;;
    xfile) extra=("$fixtures/meshes") ;;
    profile | language) extra=("$source_dir/data") ;;
    game_message) extra=("$fixtures/messages") ;;
  esac
  dirs=("$seeds")
  for d in "$fixtures/fuzz/$name" "${extra[@]}"; do [ -d "$d" ] && dirs+=("$d"); done
  before=$(ls -A "$findings" | wc -l)
  (cd "$findings" && "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" "${dirs[@]}" >"$log" 2>&1)
  found=$(($(ls -A "$findings" | wc -l) - before))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  printf '%-12s %10s runs %8s exec/s   cov %6s   %s new findings\n' "$name" "${runs:-?}" "${speed:-?}" "${cov:-?}" "$found"
  [ "$found" -eq 0 ] || status=1
done
exit $status
