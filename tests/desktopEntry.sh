#!/usr/bin/env bash
# The installed desktop entry: installed into prefixes whose paths need
# quoting, it names the launcher by its absolute path in Exec and TryExec and
# still passes desktop-file-validate; also for a staged install (DESTDIR),
# where the entry names the final place, not the staging folder.
#
# Usage: tests/desktopEntry.sh BUILD_FOLDER
set -u
build="$(realpath "$1")"
source "$(dirname "$0")/shellCheck.sh"
app=mossfen-config-editor

# The value of key $2 in entry $1, with the entry's own escapes undone.
value() { sed -n "s/^$2=//p" "$1" | sed 's/\\\\/\\/g'; }

# Checks the entry installed under $1 for the final prefix $2.
check_entry() {
    local entry="$1/share/applications/$app.desktop" launcher="$2/bin/$app" exec
    [ -f "$entry" ] || fail "no desktop entry under $1"
    desktop-file-validate "$entry" || fail "the entry for '$2' does not validate"
    [ "$(value "$entry" TryExec)" = "$launcher" ] ||
        fail "TryExec is '$(value "$entry" TryExec)', not '$launcher'"
    # Exec's quoting follows the shell's double quotes; %% stands for %.
    exec="$(value "$entry" Exec)"
    eval "set -- ${exec//%%/%}"
    [ $# -eq 1 ] && [ "$1" = "$launcher" ] || fail "Exec '$exec' does not name '$launcher'"
    grep -qx "Icon=$app" "$entry" || fail "the entry does not name the theme icon"
}

for prefix in "$work/plain" "$work/with space" "$work/odd \$HOME \"quoted\" 100%"; do
    cmake --install "$build" --prefix "$prefix" >/dev/null || fail "install into '$prefix'"
    check_entry "$prefix" "$prefix"
    [ -x "$prefix/bin/$app" ] || fail "no launcher in '$prefix'"
    pass "entry for the prefix '${prefix#"$work"/}' names its launcher"
done

DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/mossfen >/dev/null ||
    fail "staged install"
check_entry "$work/stage/opt/mossfen" /opt/mossfen
pass "staged install names the final place"

echo "desktop entry: $passed passed, 0 failed"
