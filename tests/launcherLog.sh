#!/usr/bin/env bash
# The installed launcher's log: it starts a stand-in editor from a prefix of
# its own and checks that the editor's standard output and error land in
# mossfen-editor.log in the data folder, that only the first 4 MiB of a
# session are kept while the editor still writes everything it wants and ends
# with its own status (never stopped by a broken pipe), also when the log
# cannot be written (a full disk), is deleted or its reader's first step
# fails, and that the previous session's log is kept as mossfen-editor.log.1.
# Then that nothing is written through a symbolic link in the data folder (an
# icon, image/ itself, the logs), that launchers started at once each start
# their editor and keep each session's lines, and that a launcher that cannot
# make its pipe still starts the editor and says why.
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
session)
    # One of several sessions at once: it says that it started, writes a
    # line on each output, the second after the other sessions have started.
    : >"started.$$"
    echo "session $$ begins"
    sleep 0.3
    echo "session $$ ends" >&2
    exit 0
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

# An icon that is a link, to a file or a folder elsewhere, is replaced by a
# new file, its target left as it was; so is a previous log that is a link to
# a folder.
echo precious >"$work/victim"
mkdir -p "$work/victim-folder" "$data/image"
ln -sfn "$work/victim" "$data/image/add.png"
ln -sfn "$work/victim-folder" "$data/image/delete.png"
ln -sfn "$work/victim-folder" "$log.1"
echo "an earlier session" >"$log"
status="$(run fail)"
settle
[ "$status" = 1 ] || fail "with linked icons the launcher ended with $status, not the editor's 1"
[ "$(cat "$work/victim")" = precious ] || fail "an icon was written through a link: $(head -c 100 "$work/victim")"
[ -z "$(ls -A "$work/victim-folder")" ] ||
    fail "files were written into a linked folder: $(ls -A "$work/victim-folder")"
for icon in Quillard.ico add.png delete.png; do
    [ -f "$data/image/$icon" ] && [ ! -L "$data/image/$icon" ] &&
        [ "$(cat "$data/image/$icon")" = "$icon" ] || fail "the icon $icon was not copied as a file of its own"
done
[ -f "$log.1" ] && [ ! -L "$log.1" ] && [ "$(cat "$log.1")" = "an earlier session" ] ||
    fail "the log was not moved aside in place of the linked log.1"
pass "linked icons and a linked previous log are replaced, never written through"

# An image/ that is a link to a folder elsewhere is replaced by a folder of
# its own, with a word in the log; nothing is written into the link's target.
mkdir -p "$work/images-elsewhere"
echo mine >"$work/images-elsewhere/keep.txt"
rm -rf "$data/image"
ln -s "$work/images-elsewhere" "$data/image"
status="$(run fail)"
settle
[ "$status" = 1 ] || fail "with a linked image/ the launcher ended with $status, not the editor's 1"
[ "$(ls -A "$work/images-elsewhere")" = keep.txt ] && [ "$(cat "$work/images-elsewhere/keep.txt")" = mine ] ||
    fail "files were written into the target of image/: $(ls -A "$work/images-elsewhere")"
[ -d "$data/image" ] && [ ! -L "$data/image" ] || fail "the linked image/ was not replaced by a folder"
for icon in Quillard.ico add.png delete.png; do
    [ "$(cat "$data/image/$icon")" = "$icon" ] || fail "the icon $icon is not in the new image/"
done
grep -q "image/ was a symbolic link to $work/images-elsewhere" "$log" ||
    fail "the log does not say that image/ was a link: $(head -c 300 "$log")"
grep -q "^Uncaught exception:$" "$log" || fail "the editor's output is not in the log"
pass "a linked image/ is replaced by a folder of its own, its target untouched"

# Two launchers at once, over several rounds: both start their editor, end
# with its status, and each session's lines are whole in one of the two logs.
echo session >"$data/mode"
launch() { # name; the launcher's status goes to $work/status.NAME
    timeout 10 env -u HOME XDG_DATA_HOME="$work/data" "$prefix/bin/mossfen-config-editor" \
        >"$work/terminal.$1" 2>&1
    echo $? >"$work/status.$1"
}
for round in $(seq 10); do
    rm -f "$data"/started.* "$log" "$log.1"
    launch a &
    launch b &
    wait
    for name in a b; do
        [ "$(cat "$work/status.$name")" = 0 ] ||
            fail "round $round: a launcher ended with $(cat "$work/status.$name"): $(head -c 300 "$work/terminal.$name")"
    done
    sessions="$(find "$data" -maxdepth 1 -name 'started.*' | sed 's|.*/started\.||')"
    [ "$(echo "$sessions" | grep -c .)" = 2 ] || fail "round $round: $(echo "$sessions" | grep -c .) editors started, not 2"
    # The logs' readers end with their editors; each is waited for, a while.
    for session in $sessions; do
        for _ in $(seq 50); do
            [ "$(cat "$log" "$log.1" 2>/dev/null | grep -c "^session $session ")" = 2 ] && break
            sleep 0.1
        done
        [ "$(grep -l "^session $session begins$" "$log" "$log.1" 2>/dev/null)" = \
            "$(grep -l "^session $session ends$" "$log" "$log.1" 2>/dev/null)" ] &&
            [ "$(cat "$log" "$log.1" 2>/dev/null | grep -c "^session $session ")" = 2 ] ||
            fail "round $round: the lines of session $session are not whole in one log:" \
                "$(head -c 200 "$log" 2>/dev/null) / $(head -c 200 "$log.1" 2>/dev/null)"
    done
    [ "$(grep -c . "$log")" = 2 ] && [ "$(grep -c . "$log.1")" = 2 ] ||
        fail "round $round: the two sessions do not have a log each"
done
settle
pass "two launchers at once both start their editor and each keeps its log, 10 rounds"

# A pipe that cannot be made (no inodes left, a folder that cannot be
# written; here a mkfifo that fails): the editor starts all the same, ends
# with its own status, the launcher says why on its standard error and in the
# log, and the log is still bounded.
mkdir -p "$work/nofifo"
printf '#!/bin/sh\necho "mkfifo: cannot create fifo: No space left on device" >&2\nexit 1\n' \
    >"$work/nofifo/mkfifo"
chmod +x "$work/nofifo/mkfifo"
status="$(run flood "$work/nofifo")"
settle
[ "$status" = 3 ] || fail "without a pipe the launcher ended with $status, not the editor's 3: $(head -c 300 "$work/terminal.out")"
[ -f "$data/progress" ] || fail "without a pipe the editor was stopped before it wrote everything"
grep -q "cannot make the log's pipe.*No space left on device" "$work/terminal.out" ||
    fail "the launcher does not say on standard error why it has no pipe: $(head -c 300 "$work/terminal.out")"
grep -q "cannot make the log's pipe.*No space left on device" "$log" ||
    fail "the log does not say why there is no pipe: $(head -c 300 "$log")"
grep -q "^first line$" "$log" && grep -q "^to standard error$" "$log" || fail "the editor's output is not in the log"
size="$(wc -c <"$log")"
[ "$size" -ge "$limit" ] && [ "$size" -le $((limit + 400)) ] ||
    fail "without a pipe the log holds $size bytes for a limit of $limit"
[ -z "$(find "$data" -maxdepth 1 -name '.mossfen-editor.log.*')" ] || fail "a pipe was left"
pass "without a pipe the editor starts, its output still bounded in the log, and the launcher says why"

# A data folder that cannot be prepared: the editor is not started, and the
# launcher says why on its standard error, in a window (the desktop shows no
# terminal) and in the log where one can be opened. The window programs are
# stand-ins here that record what they were asked to show.
mkdir -p "$work/dialogs"
for program in zenity kdialog xmessage; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/window"\ncat >>"%s/window"\n' "$program" "$work" "$work" \
        >"$work/dialogs/$program"
    chmod +x "$work/dialogs/$program"
done
cannot_start() { # data home, display; prints the launcher's status
    rm -f "$work/window" "$data/progress"
    echo flood >"$data/mode" 2>/dev/null
    timeout 60 env -u HOME -u WAYLAND_DISPLAY DISPLAY="$2" XDG_DATA_HOME="$1" \
        PATH="$work/dialogs:$PATH" "$prefix/bin/mossfen-config-editor" \
        >"$work/terminal.out" 2>&1 </dev/null
    echo $?
}
: >"$work/not-a-folder"
status="$(cannot_start "$work/not-a-folder" :99)"
[ "$status" = 1 ] || fail "a data folder that cannot be made ended with $status, not 1"
why="cannot start: its data folder $work/not-a-folder/mossfen-editor cannot be created"
grep -q "$why.*Not a directory" "$work/terminal.out" ||
    fail "the launcher does not say why on its standard error: $(head -c 300 "$work/terminal.out")"
grep -q "^zenity --error --title=Mossfen Config Editor --no-markup --text=The Mossfen Config Editor $why.*Not a directory" \
    "$work/window" || fail "no window says why: $(head -c 300 "$work/window" 2>/dev/null)"
pass "a data folder that cannot be made: the reason on standard error and in a window"

# An icon that cannot be copied into the data folder (here a folder with
# files stands at its name; a folder left by a run as another user fails
# alike): no editor, the reason in the window and in the log.
rm -rf "$data/image/add.png"
mkdir -p "$data/image/add.png/inside"
echo "an earlier session" >"$log"
status="$(cannot_start "$work/data" :99)"
[ "$status" = 1 ] || fail "an icon that cannot be copied ended with $status, not 1"
[ ! -f "$data/progress" ] || fail "the editor was started though its icons could not be copied"
why="cannot start: its icon cannot be copied to $data/image/add.png"
grep -q "$why" "$work/terminal.out" || fail "no reason on standard error: $(head -c 300 "$work/terminal.out")"
grep -q "^zenity .*$why" "$work/window" || fail "no window says why: $(head -c 300 "$work/window" 2>/dev/null)"
grep -q "^\[mossfen-config-editor: The Mossfen Config Editor $why" "$log" ||
    fail "the log does not say why: $(head -c 300 "$log")"
[ "$(cat "$log.1")" = "an earlier session" ] || fail "the previous log was not kept"
pass "an icon that cannot be copied: the reason in a window and in the log"

# Without zenity, kdialog is asked, then xmessage; without a display, no
# window is tried and standard error tells.
rm "$work/dialogs/zenity"
cannot_start "$work/data" :99 >/dev/null
grep -q "^kdialog --title Mossfen Config Editor --error The Mossfen Config Editor $why" "$work/window" ||
    fail "kdialog was not asked: $(head -c 300 "$work/window" 2>/dev/null)"
rm "$work/dialogs/kdialog"
if ! command -v zenity >/dev/null && ! command -v kdialog >/dev/null; then
    cannot_start "$work/data" :99 >/dev/null
    grep -q "^xmessage -title Mossfen Config Editor -center -buttons OK -file -" "$work/window" &&
        grep -q "^The Mossfen Config Editor $why" "$work/window" ||
        fail "xmessage was not asked: $(head -c 300 "$work/window" 2>/dev/null)"
fi
status="$(cannot_start "$work/data" "")"
[ "$status" = 1 ] && [ ! -e "$work/window" ] && grep -q "$why" "$work/terminal.out" ||
    fail "without a display: status $status, $(head -c 200 "$work/window" 2>/dev/null)"
pass "the window falls back from zenity to kdialog and xmessage; none without a display"

# The real xmessage shows its window on a virtual X server, where neither
# zenity nor kdialog is installed (the first of them would be asked).
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xmessage >/dev/null &&
    ! command -v zenity >/dev/null && ! command -v kdialog >/dev/null; then
    source "$(dirname "$0")/../scripts/virtualX.sh"
    start_virtual_x 1024x768x24 || fail "no virtual X server"
    rm -f "$work/dialogs/xmessage"
    cannot_start "$work/data" "$DISPLAY" >"$work/status" &
    launcher_pid=$!
    window="$(wait_for_window "^Mossfen Config Editor\$")" || fail "no window titled Mossfen Config Editor"
    xdotool windowkill "$window"
    wait "$launcher_pid"
    [ "$(cat "$work/status")" = 1 ] || fail "with the real window the launcher ended with $(cat "$work/status")"
    pass "the real xmessage shows the reason in a window titled Mossfen Config Editor"
fi
rm -rf "$data/image/add.png"

echo "launcher log: $passed passed, 0 failed"
