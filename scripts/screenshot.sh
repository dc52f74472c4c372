#!/usr/bin/env bash
# Takes the README's screenshots: the real editor on a virtual X server,
# driven with xdotool through a typical start of work. It loads a small
# mission folder made here, checks one cached types file, adds its types as
# price items, creates the car config "Offroad" and gives it members, then
# photographs the window (scripts/imageTool.cpp). It does so twice: at scale 1
# (docs/screenshot.png) and at scale 2 (QT_SCALE_FACTOR=2,
# docs/screenshot-scale2.png), where icons and text must be as sharp as at 1.
#
# Usage: scripts/screenshot.sh [build folder]   (default: build, or build-qt6
#        with MOSSFEN_QT=6; built when the editor is missing there)
# Needs: Xvfb, xdotool, a C++ compiler and Qt's development files. The window
# sits at 0,0 with its fixed size of 1555x741 times the scale (there is no
# window manager), so the clicks below are positions inside it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/qtChoice.sh"
build="$(realpath -m "${1:-$root/build$qt_suffix}")"
editor="$build/src/mossfen-editor"

for tool in Xvfb xdotool c++ pkg-config; do
    command -v "$tool" >/dev/null || { echo "screenshot: $tool is needed" >&2; exit 1; }
done
if [ ! -x "$editor" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "${configure_options[@]}"
    cmake --build "$build" --target mossfen-editor -j"$(nproc)"
fi
# The version is the project's one number, as the build folder has it.
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
title="Mossfen Config Editor v$version - by Quillard"

source "$root/scripts/virtualX.sh"
source "$root/scripts/imageTool.sh"
build_image_tool "$work"

# The mission folder: two types files and an XML file that is none.
type_entry() { # name nominal category usage
    cat <<XML
    <type name="$1">
        <nominal>$2</nominal>
        <lifetime>14400</lifetime>
        <restock>1800</restock>
        <min>1</min>
        <quantmin>-1</quantmin>
        <quantmax>-1</quantmax>
        <cost>100</cost>
        <flags stored="1" traded="1"/>
        <category name="$3"/>
        <usage name="$4"/>
    </type>
XML
}
types_file() { # path, then name:nominal:category:usage entries
    local path="$1" entry
    shift
    mkdir -p "$(dirname "$path")"
    {
        echo '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        echo '<!-- Prefix="types" -->'
        echo '<types>'
        for entry in "$@"; do
            IFS=: read -r name nominal category usage <<<"$entry"
            type_entry "$name" "$nominal" "$category" "$usage"
        done
        echo '</types>'
    } >"$path"
}
mission="$work/mission"
types_file "$mission/economy/vehicles.xml" \
    Hatchback_Red:4:vehicles:Town Hatchback_Blue:4:vehicles:Town \
    Pickup_Green:3:vehicles:Farm Offroad_Grey:2:vehicles:Forest \
    Wheel_Steel:12:parts:Town Wheel_Offroad:8:parts:Farm \
    Door_Left:10:parts:Town Door_Right:10:parts:Town \
    Hood_Grey:6:parts:Industrial Battery_Car:15:parts:Industrial \
    Sparkplug:20:parts:Industrial Jerrycan_Steel:9:tools:Farm
types_file "$mission/economy/equipment.xml" \
    Rifle_Hunting:3:weapons:Hunting Flashlight_Small:14:tools:Town \
    Rope_Long:11:tools:Farm Tent_Green:4:camping:Forest
mkdir -p "$mission/settings"
echo '<settings><spawn radius="40"/></settings>' >"$mission/settings/spawns.xml"

# Runs the editor at scale $1 through the steps below and photographs its
# window into $2.
take_screenshot() {
    local scale="$1" output="$2" run="$work/run-$1" window
    # The working folder with the icons, as the launcher prepares it.
    mkdir -p "$run/image"
    cp "$root"/image/{Quillard.ico,add.png,delete.png} "$run/image/"
    (cd "$run" && QT_SCALE_FACTOR="$scale" exec "$editor" >"$work/editor-$scale.out" 2>&1) &
    started_pids+=($!)
    window="$(wait_for_window "^$title\$")" || { echo "screenshot: no editor window" >&2; exit 1; }
    sleep 1

    # Each step pauses briefly so the editor has handled it before the next;
    # positions are given at scale 1.
    click() { xdotool mousemove $(($1 * scale)) $(($2 * scale)) click 1; sleep 0.5; }
    double_click() {
        xdotool mousemove $(($1 * scale)) $(($2 * scale)) click --repeat 2 --delay 80 1
        sleep 0.7
    }
    type_text() { xdotool type --delay 30 "$1"; sleep 0.3; }
    # Answers the modal dialog named $1 with the text $2 and Return.
    answer_dialog() {
        wait_for_window "^$1\$" >/dev/null || { echo "screenshot: no dialog '$1'" >&2; exit 1; }
        sleep 0.5
        type_text "$2"
        xdotool key Return
        for _ in $(seq 50); do
            xdotool search --name "^$1\$" >/dev/null 2>&1 || { sleep 0.5; return 0; }
            sleep 0.1
        done
        echo "screenshot: the dialog '$1' stayed open" >&2
        exit 1
    }

    # File > Load MPMission, the mission folder typed into the folder dialog.
    click 20 10
    click 85 34
    answer_dialog "Select Mission Folder" "$mission"
    [ -f "$run/CsvDataBase/vehicles.csv" ] || { echo "screenshot: the mission was not loaded" >&2; exit 1; }
    # The cached vehicles.csv checked: its types fill the type table; all of
    # them become price items.
    click 30 89
    click 328 711
    # A car config "Offroad" with a category, selected, and four price items
    # double-clicked into its members.
    double_click 975 381
    answer_dialog "Add Car Config" "Offroad"
    click 890 412
    double_click 1252 382
    answer_dialog "Add Category" "Off-road"
    for row_y in 169 231 262 355; do double_click 500 "$row_y"; done
    # The last of them, Battery_Car, gets the attachment Sparkplug and its prices.
    click 697 386
    click 1470 72
    xdotool key ctrl+a
    type_text 250
    click 1470 124
    xdotool key ctrl+a
    type_text 120
    xdotool mousemove $((1545 * scale)) $((735 * scale))
    sleep 0.5

    for name in "Attention" "An error occurred"; do
        if xdotool search --name "^$name\$" >/dev/null 2>&1; then
            echo "screenshot: the editor showed '$name'" >&2
            exit 1
        fi
    done
    mkdir -p "$(dirname "$output")"
    "$image_tool" grab "$window" "$output"
    xdotool windowclose "$window" 2>/dev/null || xdotool windowkill "$window"
    echo "screenshot: $output"
}

start_virtual_x 3200x1600x24
take_screenshot 1 "$root/docs/screenshot.png"
take_screenshot 2 "$root/docs/screenshot-scale2.png"
