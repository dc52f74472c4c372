#!/usr/bin/env bash
# The Windows package's window on the screens of Windows laptops, under Wine:
# at 1366x768 at 100 % (96 dpi) and at 1920x1080 at 125 % and 150 % (120 and
# 144 dpi, Windows' LogPixels) the window opens within the screen, its
# content scrolling inside it; at 1920x1080 at 100 % it opens at its own
# size, 1555x741. With a folder as $3, the window is photographed there at
# 1366x768 at 100 % and at 1920x1080 at 150 % (windows-100.png,
# windows-150.png), a mission loaded.
#
# Usage: tests/windowsFit.sh <zip> <source folder> [screenshot folder]
set -u
zip="$(realpath "$1")"
source_dir="$2"
shots="${3:+$(realpath "$3")}"
source "$source_dir/tests/windowsEditor.sh"
if [ -n "$shots" ]; then
    source "$source_dir/scripts/imageTool.sh"
    build_image_tool "$work"
fi
mkdir "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked" || fail "$zip does not unpack"
folder="$work/unpacked/$name"

# The editor on a screen of $1 at $2 dpi: its window, as X sees it, lies
# within the screen; at its own size where $3 says so. Photographed as $4.
window_at() {
    local screen="$1" dpi="$2" expected="$3" shot="${4:-}"
    wineserver -k 2>/dev/null
    start_virtual_x "${screen}x24" || fail "no virtual X server of $screen"
    wine wineboot --init >/dev/null 2>&1
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
        fail "LogPixels $dpi could not be set"
    wineserver -w
    start_editor "$folder" mossfen-editor.exe
    local width height X Y WIDTH HEIGHT
    read -r width height < <(xdotool getdisplaygeometry)
    for _ in $(seq 50); do
        X=-1 Y=-1 WIDTH=0 HEIGHT=0
        eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$')"
        if [ "$expected" = within ]; then
            [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$width" ] &&
                [ $((Y + HEIGHT)) -le "$height" ] && [ "$WIDTH" -gt $((width / 2)) ] && break
        else
            [ "${WIDTH}x$HEIGHT" = "$expected" ] && break
        fi
        sleep 0.1
    done
    local seen="${WIDTH}x$HEIGHT at $X,$Y on a screen of $screen at $dpi dpi"
    if [ "$expected" = within ]; then
        [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$width" ] &&
            [ $((Y + HEIGHT)) -le "$height" ] || fail "the window is $seen, not within the screen"
    else
        [ "${WIDTH}x$HEIGHT" = "$expected" ] || fail "the window is $seen, not $expected"
    fi
    if [ -n "$shot" ] && [ -n "$shots" ]; then
        load_mission "$folder" "cars-$dpi"
        sleep 1
        "$image_tool" grab "$window" "$shots/$shot" || fail "the window could not be photographed"
    fi
    close_editor
    passed=$((passed + 1))
}

window_at 1366x768 96 within windows-100.png
window_at 1920x1080 120 within
window_at 1920x1080 144 within windows-150.png
window_at 1920x1080 96 1555x741
echo "Windows window fit: $passed passed, 0 failed"
