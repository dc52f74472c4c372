#!/usr/bin/env bash
# The Windows package as a user gets it: the zip unpacks into one folder with
# the window program, its application icon, the icons it reads and the
# licence texts; every DLL that the program, its DLLs and plugins import is
# in the folder or part of Windows (Wine's). Started from that folder
# through Wine on a virtual X server, the editor loads every DLL of its own
# from the folder (Qt's platform, style and ICO plugins included), shows its
# titled window, loads a mission folder into its cache (File > Load
# MPMission) and ends with status 0 when the window is closed.
#
# Usage: tests/windowsPackage.sh <zip> <source folder>
set -u
zip="$(realpath "$1")"
source_dir="$2"
name="$(basename "$zip" .zip)"
version="${name#mossfen-editor-}"
version="${version%-windows-x64}"
title="Mossfen Config Editor v$version - by Quillard"
source "$source_dir/scripts/virtualX.sh"
# A Wine prefix of its own, set up afresh as on a new machine: no other Wine
# program (a test run beside this one) shares its server. The server is
# ended with the script.
export WINEPREFIX="$work/wine-prefix"
export WINEDEBUG=-all
end_wine() {
    wineserver -k 2>/dev/null
    end_started
}
trap end_wine EXIT
objdump=x86_64-w64-mingw32-objdump
passed=0

# Names the failure and shows what the editor printed before it.
fail() {
    echo "FAIL: $*"
    [ -s "$work/run.out" ] && { echo "--- the editor's output:"; cat "$work/run.out"; }
    exit 1
}

# 1. One folder, named after the zip, with everything the editor needs.
mkdir "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked" || fail "$zip does not unpack"
top="$(ls -A "$work/unpacked")"
if [ "$top" != "$name" ] || [ ! -d "$work/unpacked/$name" ]; then
    fail "the zip does not unpack into the one folder $name: ${top//$'\n'/ }"
fi
folder="$work/unpacked/$name"
for file in mossfen-editor.exe Qt5Core.dll Qt5Gui.dll Qt5Widgets.dll platforms/qwindows.dll \
    imageformats/qico.dll styles/qwindowsvistastyle.dll libstdc++-6.dll libgcc_s_seh-1.dll \
    libwinpthread-1.dll image/Quillard.ico image/add.png image/delete.png \
    licenses/Qt/LICENSE.LGPLv3 licenses/Qt/LICENSE.LGPL3 licenses/Qt/LICENSE.GPL3; do
    [ -s "$folder/$file" ] || fail "the package has no $file"
done
for file in image/Quillard.ico image/add.png image/delete.png; do
    cmp -s "$folder/$file" "$source_dir/$file" || fail "$file is not the project's"
done
# The notes name the Qt source exactly: the Debian version and the options.
grep -q '^"apt-get source qtbase-opensource-src=[0-9][^@]*" fetches it\.$' "$folder/licenses/licenses.txt" &&
    grep -q '^  -xplatform win32-g++ ' "$folder/licenses/licenses.txt" ||
    fail "licenses/licenses.txt does not name the version and configure options of its Qt"
passed=$((passed + 1))

# 2. A window program (no console opens with it) that carries the
#    application icon, every image of it.
exe="$folder/mossfen-editor.exe"
"$objdump" -p "$exe" | grep -q 'Subsystem.*(Windows GUI)' || fail "mossfen-editor.exe is no window program"
images="$(od -An -tu2 -j4 -N2 "$source_dir/image/Quillard.ico" | tr -d ' ')"
resources="$(x86_64-w64-mingw32-windres -i "$exe" -O rc)" || fail "the resources of mossfen-editor.exe cannot be read"
grep -q 'RT_GROUP_ICON' <<<"$resources" || fail "mossfen-editor.exe carries no icon"
[ "$(grep -c 'RT_ICON' <<<"$resources")" = "$images" ] ||
    fail "mossfen-editor.exe carries $(grep -c 'RT_ICON' <<<"$resources") icon images, Quillard.ico has $images"
passed=$((passed + 1))

# 3. Every import is satisfied: by a DLL in the folder (where Windows looks
#    first, also for the plugins' imports) or by one of the system, as the
#    Wine prefix holds them.
start_virtual_x 1920x1080x24 || fail "no virtual X server"
wine wineboot --init >/dev/null 2>&1
system32="$WINEPREFIX/drive_c/windows/system32"
[ -d "$system32" ] || fail "the Wine prefix $WINEPREFIX could not be set up"
while IFS= read -r -d '' module; do
    while read -r dll; do
        found="$(find "$folder" "$system32" -maxdepth 1 -iname "$dll" -print -quit)"
        [ -n "$found" ] || fail "${module#"$folder"/} imports $dll, which neither the package nor Windows has"
    done < <("$objdump" -p "$module" | sed -n 's/^[[:space:]]*DLL Name: //p')
done < <(find "$folder" -iname '*.exe' -print0 -o -iname '*.dll' -print0)
passed=$((passed + 1))

# 4. Started from its folder, as Explorer starts it: the titled window with
#    the editor's icon; every DLL that is not Wine's own comes from the folder.
(cd "$folder" && WINEDEBUG=+loaddll exec wine mossfen-editor.exe >"$work/run.out" 2>"$work/loaded") &
editor_pid=$!
started_pids+=("$editor_pid")
window="$(wait_for_window "^$title\$")" || fail "no window titled '$title'"
# The window shows the editor's icon, a green disc for the most part (Wine's
# own icon for a window without one is not green): the pixels of its first
# image that are opaque and green, of all of them.
green_share() {
    xprop -id "$window" -notype 32c _NET_WM_ICON 2>/dev/null | awk -F'[=,]' '
    { for (i = 2; i <= NF; i++) { gsub(/ /, "", $i); if ($i != "") value[count++] = $i + 0 } }
    END {
        pixels = value[0] * value[1]; green = 0
        for (k = 2; k < 2 + pixels; k++) {
            p = value[k]; a = int(p / 16777216) % 256; r = int(p / 65536) % 256
            g = int(p / 256) % 256; b = p % 256
            if (a > 128 && g > r + 30 && g > b + 30) green++
        }
        if (pixels > 0) print int(100 * green / pixels); else print 0
    }'
}
# Wine sets it on the window a moment after the window is shown.
for _ in $(seq 100); do
    green="$(green_share)"
    [ "$green" -ge 40 ] && break
    sleep 0.1
done
[ "$green" -ge 40 ] || fail "the window does not show the editor's icon (${green}% of its pixels green)"
# Wine names the loaded files as Windows paths on drive Z:, the root, each
# backslash escaped.
native="$(sed -n 's/.*Loaded L"\(.*\)" at .*: native$/\1/p' "$work/loaded" | sed 's#\\\\#/#g')"
for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qico.dll; do
    grep -qiFx "Z:$folder/$plugin" <<<"$native" || fail "the editor did not load $plugin from its folder"
done
while read -r module; do
    [ "${module#Z:"$folder"/}" != "$module" ] || fail "the editor loaded $module from outside its folder"
done <<<"$native"
passed=$((passed + 1))

# 5. File > Load MPMission, chosen from the keyboard, the mission folder
#    typed into the folder dialog as a Windows path: its types file is
#    cached beside the editor, its lines ended with CR LF. (Wine's folder
#    dialog shows its own title, "Select Folder", in place of the editor's.)
mission="$work/mission"
mkdir -p "$mission/economy"
cat >"$mission/economy/cars.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<!-- Prefix="types" -->
<types>
    <type name="Hatchback_Red"><nominal>4</nominal><category name="vehicles"/></type>
    <type name="Wheel_Steel"><nominal>12</nominal><category name="parts"/></type>
</types>
XML
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key alt 2>/dev/null
sleep 0.5
xdotool key Down 2>/dev/null
sleep 0.5
xdotool key Return 2>/dev/null
dialog="$(wait_for_window '^Select (Mission )?Folder$')" || fail "File > Load MPMission showed no folder dialog"
sleep 0.5
xdotool type --delay 20 "Z:${mission//\//\\}" 2>/dev/null
xdotool key Return 2>/dev/null
for _ in $(seq 300); do xdotool getwindowname "$dialog" >/dev/null 2>&1 || break; sleep 0.1; done
printf 'Hatchback_Red,4,,,,vehicles,,,,,,,\r\nWheel_Steel,12,,,,parts,,,,,,,\r\n' >"$work/cars.csv"
for _ in $(seq 100); do [ -s "$folder/CsvDataBase/cars.csv" ] && break; sleep 0.1; done
cmp -s "$work/cars.csv" "$folder/CsvDataBase/cars.csv" ||
    fail "Load MPMission did not cache the mission's types file as $folder/CsvDataBase/cars.csv"
passed=$((passed + 1))

# 6. Closed, it ends with status 0.
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --clearmodifiers alt+F4 2>/dev/null
for _ in $(seq 300); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$editor_pid" 2>/dev/null && fail "the editor did not end when its window was closed"
wait "$editor_pid"
status=$?
[ "$status" = 0 ] || fail "the editor ended with status $status, not 0"
passed=$((passed + 1))
echo "Windows package: $passed passed, 0 failed"
