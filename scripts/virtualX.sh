# Shared by the scripts that run the real editor on a virtual X server
# (sourced, not run). Gives a temporary folder $work, ends the processes the
# script recorded in started_pids and removes $work at exit.

work="$(mktemp -d)"
started_pids=()
end_started() {
    local pid
    for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap end_started EXIT

# Starts Xvfb with a screen of the given size (e.g. 1920x1080x24) on a free
# display and makes it the display of everything started afterwards.
start_virtual_x() {
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    started_pids+=($!)
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$(head -n1 "$work/display")"
    unset QT_QPA_PLATFORM
    for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
}

# Waits up to ~20 s for a window whose name matches the pattern; prints its id.
wait_for_window() {
    local id
    for _ in $(seq 200); do
        id="$(xdotool search --name "$1" 2>/dev/null | head -n1)"
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
