#!/usr/bin/env bash
# The installed launcher's log: it starts a stand-in editor from a prefix of
# its own and checks that the editor's standard output and error land in
# mossfen-editor.log in the data folder, that only the first 4 MiB of a
# session are kept while the editor still writes everything it wants and ends
# with its own status (never stopped by a broken pipe), also when the log
# cannot be written (a full disk), is deleted or its reader's first step
# fails, and that the previous session's log is kept as mossfen-editor.log.1.
#
# Usage: tests/launcherLog.sh CONFIGURED_LAUNCHER
set -u
launcher="$(realpath "$1")"
source "$(dirname "$0")/shellCheck.sh"

prefix="$work/prefix"
mkdir -p "$prefix/bin" "$prefix/libexec" "$prefix/share/mossfen-editor/image"
cp "$launcher" "$prefix/bin/mossfen-config-editor"
for icon in Quillard.ico add.png delete.png; do
    echo "$icon" >"$prefix/share/mossfen-editor/image/$icon"
done
# The stand-in: its mode comes from a file in the working directory (the
# launcher passes no arguments); it records how far it got.
cat >"$prefix/libexec/mossfen-editor" <<'EDITOR'
#!/usr/bin/env bash
mode="$(cat mode)"
case "$mode" in
flood | deleted-log)
    echo "first line"
    echo "to standard error" >&2
    [ "$mode" = deleted-log ] && rm mossfen-editor.log
    # The system's own head, whatever stands first on the PATH.
    command -p head -c 6291456 /dev/zero | tr '\0' 'x' || exit 99
    echo "wrote everything" >progress
    exit 3
    ;;
fail)
    printf 'Uncaught exception:\n DataError: cannot read CsvDataBase/types.csv\n'
    exit 1
    ;;
esac
EDITOR
chmod +x "$prefix/libexec/mossfen-editor" "$prefix/bin/mossfen-config-editor"

data="$work/data/mossfen-editor"
mkdir -p "$data"
run() { # mode [folder first on the PATH]; prints the launcher's status
    echo "$1" >"$data/mode"
    rm -f "$data/progress"
    timeout 60 env -u HOME XDG_DATA_HOME="$work/data" PATH="${2:-}${2:+:}$PATH" \
        "$prefix/bin/mossfen-config-editor" >"$work/terminal.out" 2>&1
    echo $?
}
# Waits for the log's reader to finish (it ends when the editor has).
settle() {
    for _ in $(seq 100); do
        [ -z "$(find "$data" -maxdepth 1 -name '.mossfen-editor.log.*')" ] && break
        sleep 0.1
    done
    sleep 0.3
}
log="$data/mossfen-editor.log"
limit=4194304

status="$(run flood)"
settle
[ "$status" = 3 ] || fail "the editor ended with $status, not its own status 3"
[ -f "$data/progress" ] || fail "the editor was stopped before it wrote everything"
[ ! -s "$work/terminal.out" ] || fail "output reached the caller: $(head -c 200 "$work/terminal.out")"
[ "$(head -n1 "$log")" = "first line" ] || fail "the log does not start with the editor's output"
grep -q "^to standard error$" "$log" || fail "standard error is not in the log"
size="$(wc -c <"$log")"
[ "$size" -ge "$limit" ] && [ "$size" -le $((limit + 200)) ] ||
    fail "the log holds $size bytes for a limit of $limit"
tail -n1 "$log" | grep -q "output beyond $limit bytes discarded" ||
    fail "the log does not say that output was discarded"
pass "output bounded to the first 4 MiB, the editor unharmed and its status kept"

status="$(run fail)"
settle
[ "$status" = 1 ] || fail "a failed start ended with $status"
[ "$(cat "$log")" = "$(printf 'Uncaught exception:\n DataError: cannot read CsvDataBase/types.csv')" ] ||
    fail "the start-up error report is not the log: $(head -c 300 "$log")"
[ "$(head -n1 "$log.1")" = "first line" ] || fail "the previous session's log was not kept"
[ -z "$(find "$data" -maxdepth 1 -name '.mossfen-editor.log.*')" ] || fail "the log's pipe was left"
pass "start-up error report in the log, the previous session's log kept as .1"

# Whatever happens to the log, the editor writes everything and ends with its
# own status. A full disk: the log reader's head is the system's own, its
# output on a device that is always full (ENOSPC). A reader whose first step
# fails at once, without reading. A log deleted while it is written.
mkdir -p "$work/full" "$work/failing"
printf '#!/bin/sh\nexec %s "$@" >/dev/full\n' "$(command -v head)" >"$work/full/head"
printf '#!/bin/sh\nexit 1\n' >"$work/failing/head"
chmod +x "$work/full/head" "$work/failing/head"
for failure in full failing deleted; do
    if [ "$failure" = deleted ]; then
        status="$(run deleted-log)"
    else
        status="$(run flood "$work/$failure")"
    fi
    settle
    [ "$status" = 3 ] || fail "with the log's $failure case the editor ended with $status, not 3"
    [ -f "$data/progress" ] || fail "with the log's $failure case the editor was stopped early"
    [ -z "$(find "$data" -maxdepth 1 -name '.mossfen-editor.log.*')" ] ||
        fail "with the log's $failure case the log's pipe was left"
done
pass "a full disk, a failing log reader or a deleted log never stop the editor"

# A log that is a symbolic link is moved aside, never written through.
ln -sf "$work/elsewhere" "$log"
status="$(run fail)"
settle
[ ! -e "$work/elsewhere" ] || fail "the log was written through a symbolic link"
[ -L "$log.1" ] && [ -f "$log" ] && [ ! -L "$log" ] || fail "the linked log was not moved aside"
pass "a linked log is moved aside"

echo "launcher log: $passed passed, 0 failed"
