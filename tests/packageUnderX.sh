#!/usr/bin/env bash
# Builds the Debian package and proves it: the installed files and the
# desktop entry, runtime dependencies that name the package of every shared
# library and Qt plugin the editor loads, and the launcher starting the editor
# under a virtual X server in the user's data folder, where the cache is made
# and the icons are copied. The same is checked for `cmake --install` into a
# prefix of our own. The package is unpacked into a temporary root (dpkg-deb
# -x) rather than installed, so the machine is left as it was.
#
# Usage: tests/packageUnderX.sh [build folder]   (default: build-package, or
#        build-package-qt6 with MOSSFEN_QT=6 in the environment, which builds
#        the package with Qt 6)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/qtChoice.sh"
build="$(realpath -m "${1:-$root/build-package$qt_suffix}")"
title="Mossfen Config Editor v1.2.0 - by Quillard"
app=mossfen-config-editor
passed=0
source "$root/scripts/virtualX.sh"

fail() { echo "FAIL: $*"; exit 1; }
pass() { echo "ok: $*"; passed=$((passed + 1)); }

# The package: a Release build of the editor alone, then cpack.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    "${configure_options[@]}" >/dev/null
cmake --build "$build" --target mossfen-editor -j"$(nproc)"
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls -t "$build"/${app}_*.deb | head -n1)"
[ -f "$deb" ] || fail "cpack made no package"
echo "package: $deb"

# Width and height of a PNG file, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3 * 256 + $4, $7 * 256 + $8}'; }

# Checks an installed tree under prefix $1, installed for the final prefix $2
# (files, desktop entry, icons).
check_tree() {
    local prefix="$1" final="$2" size
    [ -x "$prefix/bin/$app" ] || fail "no launcher $prefix/bin/$app"
    [ -x "$prefix/libexec/mossfen-editor" ] || fail "no executable in $prefix/libexec"
    for icon in Quillard.ico add.png delete.png; do
        cmp -s "$root/image/$icon" "$prefix/share/mossfen-editor/image/$icon" ||
            fail "icon $icon missing or different in $prefix/share/mossfen-editor/image"
    done
    desktop-file-validate "$prefix/share/applications/$app.desktop" ||
        fail "the desktop entry does not validate"
    grep -qx "Exec=$final/bin/$app" "$prefix/share/applications/$app.desktop" ||
        fail "the desktop entry does not start the launcher by its absolute path"
    grep -qx "TryExec=$final/bin/$app" "$prefix/share/applications/$app.desktop" ||
        fail "the desktop entry does not try the launcher by its absolute path"
    grep -qx "Icon=$app" "$prefix/share/applications/$app.desktop" ||
        fail "the desktop entry does not name the theme icon"
    for size in 16 32 48 64 128 256; do
        local png="$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png"
        [ -f "$png" ] || fail "no ${size}x${size} theme icon"
        [ "$(png_size "$png")" = "$size $size" ] ||
            fail "the ${size}x${size} theme icon is $(png_size "$png")"
    done
}

# 1. cmake --install into a prefix of our own.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_tree "$work/prefix" "$work/prefix"
pass "cmake --install: launcher, executable, icons, desktop entry, theme icons"

# 2. The package's control fields and files.
control() { dpkg-deb -f "$deb" "$1"; }
[ "$(control Package)" = "$app" ] || fail "package name: $(control Package)"
[ "$(control Version)" = "1.2.0" ] || fail "package version: $(control Version)"
[ -n "$(control Maintainer)" ] || fail "no maintainer"
[ -n "$(control Section)" ] || fail "no section"
[ -n "$(control Description)" ] || fail "no description"
depends="$(control Depends)"
echo "Depends: $depends"
mkdir -p "$work/root"
dpkg-deb -x "$deb" "$work/root"
check_tree "$work/root/usr" /usr
pass "package: control fields, installed tree under /usr"

# 3. Depends names every package that provides a shared library of the
#    editor or a Qt plugin it loads (X11 platform, ICO image format), and each
#    of its clauses is met by a package installed here.
declare -A depended=()
while read -r clause; do
    met=""
    while read -r name op version; do
        depended[$name]=1
        installed="$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null)" || continue
        [ -z "$op" ] || dpkg --compare-versions "$installed" "$op" "$version" || continue
        met=yes
    done < <(tr '|' '\n' <<<"$clause" | sed -e 's/^ *//' -e 's/:any//' -e 's/(\([<>=]*\) *\([^)]*\))/\1 \2/')
    [ -n "$met" ] || fail "no installed package meets the dependency '$clause'"
done < <(tr ',' '\n' <<<"$depends")
qt_plugins=/usr/lib/x86_64-linux-gnu/qt$qt_major/plugins
needed_files=("$qt_plugins/platforms/libqxcb.so" "$qt_plugins/imageformats/libqico.so")
editor="$work/root/usr/libexec/mossfen-editor"
while read -r library; do
    # The dynamic loader is listed by its path alone (a thread_local in a
    # position-independent object makes it a NEEDED library of its own).
    path="$(ldd "$editor" | awk -v name="$library" '
        $1 == name && $2 == "=>" {print $3}
        $2 != "=>" && $1 ~ ("/" name "$") {print $1}')"
    [ -n "$path" ] || fail "the editor's library $library is not found"
    needed_files+=("$path")
done < <(objdump -p "$editor" | awk '$1 == "NEEDED" {print $2}')
for file in "${needed_files[@]}"; do
    owner="$(dpkg -S "$(realpath "$file")" 2>/dev/null || dpkg -S "$file" 2>/dev/null)" ||
        fail "no package owns $file"
    owner="${owner%%:*}"
    [ -n "${depended[$owner]:-}" ] || fail "$file comes from $owner, which Depends does not name"
done
if [ "$qt_major" = 6 ]; then
    qt_libraries=(libqt6widgets6 libqt6gui6 libqt6core6 libqt6core5compat6)
else
    qt_libraries=(libqt5widgets5 libqt5gui5 libqt5core5a)
fi
for name in "${qt_libraries[@]}" libc6 libstdc++6; do
    [ -n "${depended[$name]:-}" ] || fail "Depends does not name $name"
done
pass "Depends covers the ${#needed_files[@]} libraries and plugins the editor loads"

# 4. The launcher under a virtual X server.
start_virtual_x 1920x1080x24

# Starts launcher $1 with environment assignments $2..., waits for the window,
# then ends the editor.
run_launcher() {
    local launcher="$1"
    shift
    mkdir -p "$work/elsewhere"
    (cd "$work/elsewhere" && exec env "$@" "$launcher" >"$work/launcher.out" 2>&1) &
    local launcher_pid=$!
    started_pids+=("$launcher_pid")
    wait_for_window "^$title\$" >/dev/null || {
        cat "$work/launcher.out"
        fail "no window titled '$title' from $launcher"
    }
    kill "$launcher_pid"
    wait "$launcher_pid" 2>/dev/null || true
    [ ! -e "$work/elsewhere/CsvDataBase" ] || fail "the editor ran in the caller's folder"
}

check_data_folder() {
    local data="$1" icon
    [ -d "$data/CsvDataBase" ] || fail "no cache folder $data/CsvDataBase"
    for icon in Quillard.ico add.png delete.png; do
        cmp -s "$root/image/$icon" "$data/image/$icon" || fail "icon $icon not in $data/image"
    done
}

# 4a. The package's launcher, with XDG_DATA_HOME set; an outdated icon in the
#     data folder is refreshed, and a cache file of an earlier run is kept.
home="$work/home-a"
data="$work/xdg-data/mossfen-editor"
mkdir -p "$home" "$data/image" "$data/CsvDataBase"
echo outdated >"$data/image/add.png"
printf 'name\n' >"$data/CsvDataBase/earlier.csv"
run_launcher "$work/root/usr/bin/$app" HOME="$home" XDG_DATA_HOME="$work/xdg-data"
check_data_folder "$data"
[ -f "$data/CsvDataBase/earlier.csv" ] || fail "the cache of an earlier run was lost"
[ ! -e "$home/.local" ] || fail "the launcher wrote into HOME although XDG_DATA_HOME was set"
[ -f "$data/mossfen-editor.log" ] || fail "no log $data/mossfen-editor.log"
[ ! -s "$work/launcher.out" ] || fail "the editor's output reached the caller"
pass "package launcher: window shown, data folder in XDG_DATA_HOME, icons refreshed, cache kept, output in the log"

# 4b. The installed prefix's launcher, started through a symbolic link, with
#     HOME only: the default data folder ~/.local/share/mossfen-editor.
home="$work/home-b"
mkdir -p "$home/bin"
ln -s "$work/prefix/bin/$app" "$home/bin/$app"
run_launcher "$home/bin/$app" -u XDG_DATA_HOME HOME="$home"
check_data_folder "$home/.local/share/mossfen-editor"
pass "installed launcher via a link: window shown, data folder in ~/.local/share"

# 4c. A start that fails: the error box, then the launcher ends non-zero and
#     the error report is in the data folder's log, the earlier log kept.
home="$work/home-c"
data="$home/.local/share/mossfen-editor"
mkdir -p "$data/CsvDataBase/broken.csv"
echo "earlier session" >"$data/mossfen-editor.log"
(cd "$work/elsewhere" && exec env -u XDG_DATA_HOME HOME="$home" "$work/prefix/bin/$app" \
    >"$work/launcher.out" 2>&1) &
launcher_pid=$!
started_pids+=("$launcher_pid")
box="$(wait_for_window "^An error occurred\$")" || fail "no error box after a failed start"
xdotool windowfocus --sync "$box" 2>/dev/null
xdotool key Return 2>/dev/null
for _ in $(seq 100); do kill -0 "$launcher_pid" 2>/dev/null || break; sleep 0.1; done
status=0
wait "$launcher_pid" || status=$?
[ "$status" -ne 0 ] || fail "a failed start through the launcher ended with status 0"
for _ in $(seq 50); do grep -qx "Uncaught exception:" "$data/mossfen-editor.log" && break; sleep 0.1; done
grep -qx "Uncaught exception:" "$data/mossfen-editor.log" || fail "the error report is not in the log"
grep -q "broken.csv" "$data/mossfen-editor.log" || fail "the logged report does not name the cache file"
[ "$(cat "$data/mossfen-editor.log.1")" = "earlier session" ] || fail "the earlier log was not kept"
pass "failed start through the launcher: error report in the log, earlier log kept as .1"

echo "package under X: $passed passed, 0 failed"
