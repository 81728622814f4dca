# Shared by the tests that run game processes side by side: a work folder removed (or kept in
# $keep) however the test ends, with every process in $pids ended first.
work=$(mktemp -d)
pids=""
cleanup() {
    for p in $pids; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    if [ -n "${keep:-}" ]; then rm -rf "$keep" && mv "$work" "$keep"; else rm -rf "$work"; fi
}
trap cleanup EXIT INT TERM

# Waits (at most 20 s, less if the process PID ends) for a line matching the sed expression in the
# file; prints its first match.
wait_for() {
    for _ in $(seq 200); do
        found=$(sed -n "$2" "$1" 2>/dev/null | head -n 1)
        [ -n "$found" ] && { echo "$found"; return 0; }
        if [ -n "${3:-}" ] && ! kill -0 "$3" 2>/dev/null; then
            found=$(sed -n "$2" "$1" 2>/dev/null | head -n 1)
            [ -n "$found" ] && { echo "$found"; return 0; }
            return 1
        fi
        sleep 0.1
    done
    return 1
}
