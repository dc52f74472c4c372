# Shared by the tests of the Windows package, the zip and the installer
# (sourced, not run; $source_dir is the source folder and $zip the zip): a
# Wine prefix of their own on a virtual X server, the verdict fail, and the
# packaged editor started, driven through its menu and closed as a user
# does. Sets name (the zip's, without .zip), version and the editor's
# window title.
name="$(basename "$zip" .zip)"
version="${name#mossfen-editor-}"
version="${version%-windows-x64}"
title="Mossfen Config Editor v$version - by Quillard"
source "$source_dir/scripts/virtualX.sh"
# A Wine prefix of its own, set up afresh as on a new machine: no other Wine
# program (a test run beside this one) shares its server. The server is
# ended with the script. Shortcuts made in it make no menu entries on the
# machine's own desktop.
export WINEPREFIX="$work/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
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

# The virtual X server and the Wine prefix, set up; $system32 is the
# prefix's system folder.
start_wine() {
    start_virtual_x 1920x1080x24 || fail "no virtual X server"
    wine wineboot --init >/dev/null 2>&1
    system32="$WINEPREFIX/drive_c/windows/system32"
    [ -d "$system32" ] || fail "the Wine prefix $WINEPREFIX could not be set up"
}

# Starts the program $2 through Wine in the working folder $1, as Explorer
# or a shortcut starts it, and waits for its titled window showing the
# editor's icon. Sets editor_pid and window; the DLLs Wine loaded are named
# in $work/loaded.
start_editor() {
    local folder="$1" program="$2"
    (cd "$folder" && WINEDEBUG=+loaddll exec wine "$program" >"$work/run.out" 2>"$work/loaded") &
    editor_pid=$!
    started_pids+=("$editor_pid")
    window="$(wait_for_window "^$title\$")" || fail "no window titled '$title'"
    # Wine sets the icon on the window a moment after the window is shown.
    local green
    for _ in $(seq 100); do
        green="$(green_share)"
        [ "$green" -ge 40 ] && break
        sleep 0.1
    done
    [ "$green" -ge 40 ] || fail "the window does not show the editor's icon (${green}% of its pixels green)"
}

# The window shows the editor's icon, a green disc for the most part (Wine's
# own icon for a window without one is not green): the pixels of its first
# image that are opaque and green, of all of them, in percent.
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

# The editor started last loaded every DLL that is not Wine's own from the
# folder $1, its Qt plugins among them. Wine names the loaded files as
# Windows paths (on drive Z:, the root, for the folders of this machine),
# each backslash escaped.
check_loaded_from() {
    local folder="$1" native plugin module
    native="$(sed -n 's/.*Loaded L"\(.*\)" at .*: native$/\1/p' "$work/loaded" | sed 's#\\\\#/#g')"
    for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qico.dll; do
        grep -qiFx "$folder/$plugin" <<<"$native" || fail "the editor did not load $plugin from $folder"
    done
    while read -r module; do
        [ "${module#"$folder"/}" != "$module" ] || fail "the editor loaded $module from outside $folder"
    done <<<"$native"
}

# File > Load MPMission in the editor started last, chosen from the
# keyboard, the mission folder typed into the folder dialog as a Windows
# path: the mission's one types file, named $2.xml, is cached in
# CsvDataBase of the working folder $1, its lines ended with CR LF. (Wine's
# folder dialog shows its own title, "Select Folder", in place of the
# editor's.)
load_mission() {
    local folder="$1" name="$2" mission="$work/mission-$2" dialog
    mkdir -p "$mission/economy"
    cat >"$mission/economy/$name.xml" <<'XML'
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
    printf 'Hatchback_Red,4,,,,vehicles,,,,,,,\r\nWheel_Steel,12,,,,parts,,,,,,,\r\n' >"$work/expected.csv"
    local cached="$folder/CsvDataBase/$name.csv"
    for _ in $(seq 100); do [ -s "$cached" ] && break; sleep 0.1; done
    cmp -s "$work/expected.csv" "$cached" ||
        fail "Load MPMission did not cache the mission's types file as $cached"
}

# Closes the window of the editor started last: it ends with status 0.
close_editor() {
    local status
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool key --clearmodifiers alt+F4 2>/dev/null
    for _ in $(seq 300); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$editor_pid" 2>/dev/null && fail "the editor did not end when its window was closed"
    wait "$editor_pid"
    status=$?
    [ "$status" = 0 ] || fail "the editor ended with status $status, not 0"
}
