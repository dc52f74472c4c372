#!/usr/bin/env bash
# Runs one Qt Test executable of the Windows build through Wine and ends
# with its exit status. Qt Test's output, which does not reach the terminal
# under Wine, is written to a file beside the executable and printed
# afterwards. The source folder is passed as Wine names it: drive Z: is the
# root of the file system. The further arguments go to the test: the
# platform of a test with widgets ("-platform offscreen"), since Wine hands
# no QT_* variable of the environment to the program.
#
# Usage: tests/wineTest.sh <wine> <test executable> <source folder> [argument...]
set -u
wine="$1"
test="$2"
source_dir="$3"
shift 3
log="${test%.exe}.txt"
# What the program itself prints goes to a file as well: the Wine server that
# the first program of a test run starts keeps the descriptors it inherits
# until the last Wine program ends, and ctest waits for its pipe to close.
output="${test%.exe}.out"
rm -f "$log" "$output"
MOSSFEN_SOURCE_DIR="Z:$source_dir" "$wine" "$test" "$@" -o "Z:$log,txt" >"$output" 2>&1 </dev/null
status=$?
cat "$output"
if [ -f "$log" ]; then
    cat "$log"
else
    echo "$test wrote no test log (exit status $status)"
    [ "$status" = 0 ] && status=1
fi
exit "$status"
