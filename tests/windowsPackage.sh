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
source "$source_dir/tests/windowsEditor.sh"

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
#    application icon, every image of it, and one application manifest.
exe="$folder/mossfen-editor.exe"
"$objdump" -p "$exe" | grep -q 'Subsystem.*(Windows GUI)' || fail "mossfen-editor.exe is no window program"
images="$(od -An -tu2 -j4 -N2 "$source_dir/image/Quillard.ico" | tr -d ' ')"
resources="$(x86_64-w64-mingw32-windres -i "$exe" -O rc)" || fail "the resources of mossfen-editor.exe cannot be read"
grep -q 'RT_GROUP_ICON' <<<"$resources" || fail "mossfen-editor.exe carries no icon"
[ "$(grep -c 'RT_ICON' <<<"$resources")" = "$images" ] ||
    fail "mossfen-editor.exe carries $(grep -c 'RT_ICON' <<<"$resources") icon images, Quillard.ico has $images"
passed=$((passed + 1))

# 3. The manifest is resource 1 of type 24 (RT_MANIFEST), the system reads
#    it when it starts the program, and no other: the program is declared
#    for Windows 10 and 11 (and 7 to 8.1), aware of long paths, per-monitor
#    DPI aware of the first version (as Qt 5.15 makes it), and run with the
#    rights of the user who starts it. Each element in its own namespace, as
#    the system looks for it.
x86_64-w64-mingw32-windres -i "$exe" -O res -o "$work/resources.res" ||
    fail "the resources of mossfen-editor.exe cannot be read"
mkdir "$work/manifests"
manifests="$(perl "$source_dir/tests/resourceData.pl" "$work/resources.res" 24 "$work/manifests")" ||
    fail "the manifests of mossfen-editor.exe cannot be read"
[ "$manifests" = 1 ] || fail "mossfen-editor.exe carries the manifests '${manifests//$'\n'/ }', not the one manifest 1"
manifest="$work/manifests/1"
xmllint --noout "$manifest" 2>/dev/null || fail "the manifest of mossfen-editor.exe is not well-formed XML"
# The value of the XPath $1 in the manifest.
manifest_value() { xmllint --xpath "string($1)" "$manifest" 2>/dev/null; }
# The element $1 in the namespace $2.
element() { echo "//*[local-name()='$1' and namespace-uri()='$2']"; }
compatibility=urn:schemas-microsoft-com:compatibility.v1
settings2005=http://schemas.microsoft.com/SMI/2005/WindowsSettings
settings2016=http://schemas.microsoft.com/SMI/2016/WindowsSettings
for os in 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a 1f676c76-80e1-4239-95bb-83d0f6d0da78 \
    4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 35138b9a-5d96-4fbd-8e2d-a2440225f93a; do
    [ "$(manifest_value "count($(element supportedOS "$compatibility")[@Id='{$os}'])")" = 1 ] ||
        fail "the manifest does not declare the supported system {$os}"
done
[ "$(manifest_value "$(element longPathAware "$settings2016")")" = true ] ||
    fail "the manifest does not declare the program aware of long paths"
[ "$(manifest_value "$(element dpiAware "$settings2005")")" = true/pm ] &&
    [ "$(manifest_value "$(element dpiAwareness "$settings2016")")" = PerMonitor ] ||
    fail "the manifest does not declare the per-monitor DPI awareness that Qt 5.15 sets"
[ "$(manifest_value "$(element requestedExecutionLevel urn:schemas-microsoft-com:asm.v3)/@level")" = asInvoker ] ||
    fail "the manifest does not ask to run with the rights of the user who starts the program"
passed=$((passed + 1))

# 4. Every import is satisfied: by a DLL in the folder (where Windows looks
#    first, also for the plugins' imports) or by one of the system, as the
#    Wine prefix holds them.
start_wine
while IFS= read -r -d '' module; do
    while read -r dll; do
        found="$(find "$folder" "$system32" -maxdepth 1 -iname "$dll" -print -quit)"
        [ -n "$found" ] || fail "${module#"$folder"/} imports $dll, which neither the package nor Windows has"
    done < <("$objdump" -p "$module" | sed -n 's/^[[:space:]]*DLL Name: //p')
done < <(find "$folder" -iname '*.exe' -print0 -o -iname '*.dll' -print0)
passed=$((passed + 1))

# 5. Started from its folder, as Explorer starts it: the titled window with
#    the editor's icon; every DLL that is not Wine's own comes from the folder.
start_editor "$folder" mossfen-editor.exe
check_loaded_from "Z:$folder"
passed=$((passed + 1))

# 6. File > Load MPMission: the mission's types file is cached beside the
#    editor.
load_mission "$folder" cars
passed=$((passed + 1))

# 7. Closed, it ends with status 0.
close_editor
passed=$((passed + 1))
echo "Windows package: $passed passed, 0 failed"
