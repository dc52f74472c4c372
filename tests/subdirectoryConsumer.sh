#!/usr/bin/env bash
# A project that takes this one in with add_subdirectory (tests/consumer)
# gets the library mossfen built with the Qt that the cache variable
# MOSSFEN_QT_MAJOR names, Qt 5 when it is not given, and includes
# "mossfenEditor.h" by its bare name. The check stays cheap: of the build
# that the configure step writes (Ninja), it runs only the form's uic and
# the compile of the consumer's own source, not the library's compiles.
#
# Usage: tests/subdirectoryConsumer.sh <source folder> <Qt major version>
set -u
root="$1"
qt="$2"
source "$root/tests/shellCheck.sh"

# Configures the consumer in folder $1 with the further options $2...
configure() {
    local folder="$1"
    shift
    cmake -G Ninja -S "$root/tests/consumer" -B "$folder" -DMOSSFEN_SOURCE_DIR="$root" \
        -DBUILD_TESTING=OFF "$@" >"$folder.log" 2>&1
}

# 1. The Qt of this build: Qt 5 when the variable is not given, Qt 6 when it
#    names 6.
options=()
[ "$qt" = 6 ] && options=(-DMOSSFEN_QT_MAJOR=6)
configure "$work/consumer" "${options[@]}" -DEXPECTED_QT_MAJOR="$qt" ||
    { cat "$work/consumer.log"; fail "the consumer does not configure"; }
grep -q "Mossfen: building with Qt $qt\." "$work/consumer.log" ||
    fail "the configure step does not report Qt $qt"
# Runs the last command of those that build $1 in the consumer's build: the
# one that makes $1 itself.
run_step() {
    local step
    step="$(ninja -C "$work/consumer" -t commands "$1" | tail -n1)"
    [ -n "$step" ] || fail "the consumer's build has no step for $1"
    (cd "$work/consumer" && eval "$step") >"$work/step.log" 2>&1 ||
        { cat "$work/step.log"; fail "the step that makes $1 failed"; }
}
form="$work/consumer/mossfen/src/ui_form.h"
run_step mossfen/src/ui_form.h
[ -f "$form" ] || fail "the main window's form header was not generated"
run_step CMakeFiles/consumer.dir/consumer.cpp.o
grep -q "Qt User Interface Compiler version $qt\." "$form" ||
    fail "the form header was not made by Qt $qt's uic: $(grep -m1 'Compiler version' "$form")"
pass "add_subdirectory with Qt $qt: mossfenEditor.h by its bare name, the form made by uic $qt"

# 2. A version other than 5 or 6 is refused when configuring, by name.
configure "$work/refused" -DMOSSFEN_QT_MAJOR=7 -DEXPECTED_QT_MAJOR=7 &&
    fail "MOSSFEN_QT_MAJOR=7 was accepted"
grep -q "MOSSFEN_QT_MAJOR is '7': it must be 5 or 6" "$work/refused.log" ||
    { cat "$work/refused.log"; fail "the refusal does not name the variable"; }
pass "MOSSFEN_QT_MAJOR=7 is refused"

echo "subdirectory consumer: $passed passed, 0 failed"
