#!/usr/bin/env bash
# The Windows installer as a user runs it, through Wine on a virtual X
# server in a Wine prefix of its own: installed silently for the user, it
# writes exactly the zip's files and its uninstaller into
# %LOCALAPPDATA%\Programs\Mossfen Config Editor, a Start menu shortcut to the
# editor whose working folder is that folder, and the uninstall entry. The
# editor started as the shortcut starts it loads a mission into CsvDataBase
# there. Run again over it (an upgrade), it replaces the program's files and
# keeps the user's; it refuses while the editor runs, and refuses a second
# installation elsewhere. The silent uninstaller removes the program's
# files, the shortcut and the entry, and keeps the user's files. A folder
# too long for Windows is refused with a message that names it whole and
# says why; the longest one accepted works, cache paths over 260 characters
# included.
#
# Usage: tests/windowsInstaller.sh <setup.exe> <zip> <source folder>
set -u
setup="$(realpath "$1")"
zip="$(realpath "$2")"
source_dir="$3"
source "$source_dir/tests/windowsEditor.sh"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\MossfenConfigEditor'

# The zip's files, as paths below its folder, unpacked for comparing.
mkdir "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked" || fail "$zip does not unpack"
package="$work/unpacked/$name"
(cd "$package" && find . -type f | sed 's#^\./##' | LC_ALL=C sort) >"$work/package.list"
{ cat "$work/package.list"; echo uninstall.exe; } | LC_ALL=C sort >"$work/installed.list"

start_wine
# A Windows path of the prefix as a path of this machine.
unix_path() { winepath -u "$1" 2>/dev/null | sed 's#/$##'; }
# A folder of the user's, as Windows names it.
user_folder() { wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
folder_win="$(user_folder LOCALAPPDATA)\\Programs\\Mossfen Config Editor"
folder="$(unix_path "$folder_win")"
shortcut="$(unix_path "$(user_folder APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")/Mossfen Config Editor.lnk"
[ -n "$folder" ] && [ "$shortcut" != "/Mossfen Config Editor.lnk" ] ||
    fail "the user's folders in the Wine prefix are not known"

# Runs the installer with the arguments given, waited for; prints nothing,
# returns its status.
run_setup() { wine "$setup" "$@" >/dev/null 2>&1; }
# Runs the uninstaller of the folder $1 (a Windows path) silently and waits
# for it: it copies itself to the temporary folder and goes on from there,
# so the wait is for every program of the prefix to end.
run_uninstaller() {
    wine "$1\\uninstall.exe" /S >/dev/null 2>&1
    timeout 120 wineserver -w
}
# The files below the unix folder $1, as relative paths, sorted.
files_in() { (cd "$1" && find . -type f | sed 's#^\./##' | LC_ALL=C sort); }
# The folder $1 holds the package's files, each as the zip has it, and the
# uninstaller; $2 names where the installation stands in the test.
check_program_files() {
    local file
    files_in "$1" | grep -v -e '^CsvDataBase/' -e '^exports/' >"$work/found.list"
    diff "$work/installed.list" "$work/found.list" >"$work/files.diff" ||
        fail "$2: the files in $1 are not the zip's and the uninstaller (< missing, > more): $(cat "$work/files.diff")"
    while read -r file; do
        cmp -s "$package/$file" "$1/$file" || fail "$2: $1/$file is not the zip's"
    done <"$work/package.list"
}
# The value of the uninstall entry's $1, as "TYPE value".
entry_value() {
    wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$1 \{4\}\(REG_[A-Z]*\) \{4\}\(.*\)$/\1 \2/p"
}
# The shortcut's field $1 (target, workdir, arguments, icon).
shortcut_field() { perl "$source_dir/tests/shellLink.pl" "$shortcut" | sed -n "s/^$1=//p"; }

# 1. Installed silently for the user, without elevation: exactly the zip's
#    files and the uninstaller, in the user's Programs folder.
run_setup /S || fail "the silent installation ended with status $?"
[ -d "$folder" ] || fail "the installer did not install into $folder_win"
check_program_files "$folder" "installed"
passed=$((passed + 1))

# 2. The Start menu shortcut of the user starts the installed editor in its
#    folder, with the editor's icon.
[ -f "$shortcut" ] || fail "no shortcut $shortcut"
target="$(shortcut_field target)"
workdir="$(shortcut_field workdir)"
[ "$target" = "$folder_win\\mossfen-editor.exe" ] ||
    fail "the shortcut starts '$target', not $folder_win\\mossfen-editor.exe"
[ "$workdir" = "$folder_win" ] || fail "the shortcut's working folder is '$workdir', not $folder_win"
[ "$(shortcut_field icon)" = "$folder_win\\mossfen-editor.exe,0" ] ||
    fail "the shortcut's icon is '$(shortcut_field icon)', not the editor's"
[ -z "$(shortcut_field arguments)" ] || fail "the shortcut passes arguments: $(shortcut_field arguments)"
passed=$((passed + 1))

# 3. The uninstall entry of the user.
check_entry() {
    local value
    value="$(entry_value "$1")"
    [ "$value" = "$2" ] || fail "the uninstall entry's $1 is '$value', not '$2'"
}
check_entry DisplayName "REG_SZ Mossfen Config Editor"
check_entry DisplayVersion "REG_SZ $version"
check_entry Publisher "REG_SZ Quillard"
check_entry DisplayIcon "REG_SZ $folder_win\\mossfen-editor.exe,0"
check_entry InstallLocation "REG_SZ $folder_win"
check_entry UninstallString "REG_SZ \"$folder_win\\uninstall.exe\""
check_entry QuietUninstallString "REG_SZ \"$folder_win\\uninstall.exe\" /S"
check_entry NoModify "REG_DWORD 0x1"
check_entry NoRepair "REG_DWORD 0x1"
# The size in KiB of the files installed, but the uninstaller.
size="$(entry_value EstimatedSize)"
[ "${size%% *}" = REG_DWORD ] || fail "the uninstall entry has no EstimatedSize"
size=$((${size#* }))
bytes="$(cd "$package" && tr '\n' '\0' <"$work/package.list" | xargs -0 stat -c %s | awk '{ s += $1 } END { print s }')"
expected=$(((bytes + 1023) / 1024))
[ "$size" -ge $((expected * 95 / 100)) ] && [ "$size" -le $((expected * 105 / 100 + 64)) ] ||
    fail "the uninstall entry's EstimatedSize is $size KiB, the files have $expected"
passed=$((passed + 1))

# 4. Started as the shortcut starts it, the editor loads its DLLs from its
#    folder and a mission into CsvDataBase there. Meanwhile, the installer
#    run again refuses to replace it (status 2, nothing changed).
start_editor "$(unix_path "$workdir")" "$target"
check_loaded_from "${folder_win//\\//}"
load_mission "$folder" cars
run_setup /S
status=$?
[ "$status" = 2 ] || fail "the installer run while the editor runs ended with status $status, not 2"
check_program_files "$folder" "the installer run while the editor runs"
close_editor
passed=$((passed + 1))

# 5. An upgrade: the installer run again over the installation replaces the
#    program's files (one of them changed here) and keeps the user's, the
#    cache and an export; the editor starts from the shortcut again. A second
#    installation in another folder is refused (status 2).
cp "$folder/CsvDataBase/cars.csv" "$work/cars.cached"
mkdir "$folder/exports"
echo '{"name": "Hatchback_Red"}' >"$folder/exports/Hatchback_Red.json"
echo changed >"$folder/image/add.png"
run_setup /S || fail "the upgrade ended with status $?"
check_program_files "$folder" "upgraded"
cmp -s "$work/cars.cached" "$folder/CsvDataBase/cars.csv" || fail "the upgrade did not keep CsvDataBase/cars.csv"
[ "$(cat "$folder/exports/Hatchback_Red.json")" = '{"name": "Hatchback_Red"}' ] ||
    fail "the upgrade did not keep the user's exports/Hatchback_Red.json"
[ "$(shortcut_field workdir)" = "$folder_win" ] || fail "after the upgrade, the shortcut's working folder is not $folder_win"
check_entry InstallLocation "REG_SZ $folder_win"
start_editor "$(unix_path "$(shortcut_field workdir)")" "$(shortcut_field target)"
close_editor
# (The installer takes the folder after /D= whole, spaces included, but not
# in quotes, which Wine would put around an argument with spaces.)
run_setup /S '/D=C:\MossfenElsewhere'
status=$?
[ "$status" = 2 ] || fail "a second installation in C:\\MossfenElsewhere ended with status $status, not 2"
[ -e "$WINEPREFIX/drive_c/MossfenElsewhere" ] && fail "a second installation wrote into C:\\MossfenElsewhere"
passed=$((passed + 1))

# 6. The silent uninstaller removes the program's files, the shortcut and the
#    entry; the user's files stay, and the folder with them.
run_uninstaller "$folder_win"
files_in "$folder" >"$work/left.list"
printf 'CsvDataBase/cars.csv\nexports/Hatchback_Red.json\n' | diff - "$work/left.list" >"$work/files.diff" ||
    fail "after the uninstallation $folder holds not only the user's files (< missing, > more): $(cat "$work/files.diff")"
[ -e "$shortcut" ] && fail "the uninstaller left the shortcut $shortcut"
wine reg query "$key" >/dev/null 2>&1 && fail "the uninstaller left the entry $key"
passed=$((passed + 1))

# 7. The longest folder the installer accepts, whose longest program file's
#    path has 259 characters: installed there, the editor started in it caches
#    a mission's types file under a path of more than 260 characters. With
#    the user's files gone, the uninstaller removes the folder too.
longest="$(awk '{ if (length($0) > length(longest)) longest = $0 } END { print longest }' "$work/installed.list")"
limit=$((259 - 1 - ${#longest}))
deep_win='C:\Mossfen'
while [ ${#deep_win} -lt "$limit" ]; do deep_win+='\folder-of-the-editor'; done
deep_win="${deep_win:0:$limit}"
deep_win="${deep_win%\\}"
while [ ${#deep_win} -lt "$limit" ]; do deep_win+=x; done
run_setup /S "/D=$deep_win" || fail "the installation into the folder of $limit characters $deep_win ended with status $?"
deep="$(unix_path "$deep_win")"
check_program_files "$deep" "installed into a folder of $limit characters"
[ "$(shortcut_field workdir)" = "$deep_win" ] || fail "the shortcut's working folder is not $deep_win"
long_name=types-of-a-long-named-catalogue-of-vehicles-and-their-parts
cache_win="$deep_win\\CsvDataBase\\$long_name.csv"
[ ${#cache_win} -gt 260 ] || fail "the test's cache path has only ${#cache_win} characters"
start_editor "$deep" "$(shortcut_field target)"
load_mission "$deep" "$long_name"
close_editor
rm -r "$deep/CsvDataBase"
run_uninstaller "$deep_win"
[ -e "$deep" ] && fail "the uninstaller left $deep_win, with no user's file in it: $(files_in "$deep")"
passed=$((passed + 1))

# 8. A folder one character longer is refused: silently with status 2 and
#    nothing written; shown, the folder page names the whole folder and its
#    length in its message, and stays.
too_long_win="${deep_win}y"
run_setup /S "/D=$too_long_win"
status=$?
[ "$status" = 2 ] || fail "the installation into the folder of $((limit + 1)) characters ended with status $status, not 2"
[ -e "$(unix_path "$too_long_win")" ] && fail "the refused installation wrote into $too_long_win"
wine reg query "$key" >/dev/null 2>&1 && fail "the refused installation wrote the entry $key"
(WINEDEBUG=+msgbox exec wine "$setup" "/D=$too_long_win" >/dev/null 2>"$work/setup.trace") &
setup_pid=$!
started_pids+=("$setup_pid")
# (The wizard's title ends with a space.)
setup_window="$(wait_for_window '^Mossfen Config Editor Setup ?$')" || fail "the installer showed no window"
sleep 1
xdotool windowfocus --sync "$setup_window" 2>/dev/null
xdotool key Return 2>/dev/null
for _ in $(seq 100); do grep -q 'MSGBOX_OnInit' "$work/setup.trace" && break; sleep 0.1; done
# Wine's trace shows the message as a C string, cut short after some 280
# characters: the folder whole and its length.
escaped="${too_long_win//\\/\\\\}"
grep -qF "L\"The folder\\r\\n\\r\\n$escaped\\r\\n\\r\\nhas $((limit + 1)) characters" "$work/setup.trace" ||
    fail "the folder page did not refuse $too_long_win naming it: $(grep MSGBOX_OnInit "$work/setup.trace")"
kill "$setup_pid" 2>/dev/null
passed=$((passed + 1))
echo "Windows installer: $passed passed, 0 failed"
