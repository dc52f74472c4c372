#!/usr/bin/env bash
# Runs the real editor executable on a virtual X server: the window gets its
# title, and a start that fails reports the error, never shows the window and
# ends with a non-zero status, also when its standard output is a pipe that
# nobody reads any more.
set -u
editor="$(realpath "$1")"
source_dir="$2"
title="Mossfen Config Editor v1.2.0 - by Quillard"
source "$source_dir/scripts/virtualX.sh"
editor_pid=""
stop_editor() {
    kill "$editor_pid" 2>/dev/null
    wait "$editor_pid" 2>/dev/null
    editor_pid=""
}

# Names the failure and shows what the editor printed before it.
fail() {
    echo "FAIL: $*"
    local out
    for out in "$work"/*.out; do
        [ -s "$out" ] && { echo "--- ${out##*/}:"; cat "$out"; }
    done
    exit 1
}

start_virtual_x 1920x1080x24 || fail "no virtual X server"

# 1. A normal start shows the titled main window.
mkdir -p "$work/run/image" && cp "$source_dir"/image/* "$work/run/image/"
(cd "$work/run" && exec "$editor" >"$work/run.out" 2>&1) &
editor_pid=$!
started_pids+=("$editor_pid")
wait_for_window "^$title\$" >/dev/null || fail "no window titled '$title'"
[ -d "$work/run/CsvDataBase" ] || fail "the cache folder was not created at start"
stop_editor

# 2. A cache entry that cannot be read: the error box, no main window, exit 1.
#    Then the same with standard output a pipe whose reader has gone: the
#    report cannot be written, and the editor goes on to the box all the same.
mkdir -p "$work/broken/CsvDataBase/types.csv"
mkfifo "$work/closed"
for output in file closed-pipe; do
    if [ "$output" = file ]; then
        (cd "$work/broken" && exec "$editor" >"$work/broken.out" 2>&1) &
    else
        # The reader opens the pipe and closes it again at once.
        (exec 3<"$work/closed") &
        (cd "$work/broken" && exec "$editor" >"$work/closed" 2>/dev/null) &
    fi
    editor_pid=$!
    started_pids+=("$editor_pid")
    box="$(wait_for_window "An error occurred")" ||
        fail "no error box after a failed start (output: $output)"
    xdotool search --name "^Mossfen Config Editor" >/dev/null 2>&1 && fail "the main window was shown"
    xdotool windowfocus --sync "$box" 2>/dev/null
    xdotool key Return 2>/dev/null
    for _ in $(seq 100); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$editor_pid" 2>/dev/null && fail "the editor did not end after the error box was closed"
    wait "$editor_pid"; status=$?; editor_pid=""
    [ "$status" = 1 ] || fail "a failed start ended with status $status, not 1 (output: $output)"
done
grep -qx "Uncaught exception:" "$work/broken.out" || fail "no 'Uncaught exception:' line"
grep -q "types.csv" "$work/broken.out" || fail "the report does not name the cache file"
# 3. The window follows the scale factor of the desktop's resolution setting
#    (Xft.dpi, as desktops set it), a fraction as it is (Qt 6 does so on its
#    own; Qt 5 would round 1.5 up to 2): the fixed size of 1555x741 shows as
#    3110x1482 device pixels at 192 dpi (2) and as 2333x1112 at 144 dpi (1.5).
#    On a screen too small for it (1366x768 at 96 dpi, 1920x1080 at 120 and
#    144 dpi) the window opens within the screen, less a usual frame.
window_on_screen() { # screen, dpi, expected size ("within" the screen)
    # The server does not reset, so the setting stays when xprop, its only
    # client, ends.
    start_virtual_x "$1x24" || fail "no virtual X server"
    shift
    xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$1" ||
        fail "the resolution setting of $1 dpi was not made"
    (cd "$work/run" && exec env -u QT_SCALE_FACTOR -u QT_AUTO_SCREEN_SCALE_FACTOR \
        -u QT_SCREEN_SCALE_FACTORS -u QT_ENABLE_HIGHDPI_SCALING \
        -u QT_SCALE_FACTOR_ROUNDING_POLICY "$editor" >"$work/scaled.out" 2>&1) &
    editor_pid=$!
    started_pids+=("$editor_pid")
    window="$(wait_for_window "^$title\$")" || fail "no window on the screen of $1 dpi"
    size=""
    if [ "$2" = within ]; then
        read -r screen_width screen_height < <(xdotool getdisplaygeometry)
        for _ in $(seq 50); do
            X=-1 Y=-1 WIDTH=0 HEIGHT=0
            eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$')"
            size="${WIDTH}x${HEIGHT} at $X,$Y"
            [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$screen_width" ] &&
                [ $((Y + HEIGHT)) -le "$screen_height" ] && [ "$WIDTH" -gt $((screen_width / 2)) ] &&
                break
            size="$size, not within ${screen_width}x$screen_height"
            sleep 0.1
        done
        [[ "$size" != *"not within"* ]] || fail "the window is $size at $1 dpi"
    else
        for _ in $(seq 50); do
            size="$(xdotool getwindowgeometry "$window" 2>/dev/null | awk '/Geometry:/ {print $2}')"
            [ "$size" = "$2" ] && break
            sleep 0.1
        done
        [ "$size" = "$2" ] || fail "the window is $size on a screen of $1 dpi, not $2"
    fi
    stop_editor
}
window_on_screen 3200x1600 192 3110x1482
window_on_screen 3200x1600 144 2333x1112
window_on_screen 1366x768 96 within
window_on_screen 1920x1080 120 within
window_on_screen 1920x1080 144 within
echo "executable under X: 7 passed, 0 failed"
