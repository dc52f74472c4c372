# Shared by the scripts that run the real editor on a virtual X server
# (sourced, not run). Gives a temporary folder $work (the one the script has
# already, if any), ends the processes the script recorded in started_pids
# and removes $work at exit.

work="${work:-$(mktemp -d)}"
started_pids=()
end_started() {
    local pid
    for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap end_started EXIT

# Starts Xvfb with a screen of the given size (e.g. 1920x1080x24) on a free
# display, with any further Xvfb options, and makes it the display of
# everything started afterwards. A display started before by this function
# is ended first. Xvfb names its display only once it accepts clients; on a
# busy machine that can take a while, so the wait is long. The server never
# resets: by default it resets whenever its last client leaves (an editor
# that was stopped, each xdotool call), and a client that connects meanwhile
# is refused, which ends a Qt program at its start.
xvfb_pid=""
start_virtual_x() {
    local size="$1"
    shift
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 "$size" -noreset "$@" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    started_pids+=("$xvfb_pid")
    for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$(head -n1 "$work/display")"
    unset QT_QPA_PLATFORM
    for _ in $(seq 300); do xdotool getdisplaygeometry >/dev/null 2>&1 && return 0; sleep 0.1; done
    echo "the virtual display $DISPLAY does not answer" >&2
    return 1
}

# Waits up to ~3 min (an instrumented build on a busy machine) for a window whose name matches the pattern; prints its id.
wait_for_window() {
    local id
    for _ in $(seq 1800); do
        id="$(xdotool search --name "$1" 2>/dev/null | head -n1)"
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
