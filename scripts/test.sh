#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite through CTest, in build/
# (Debug). With MOSSFEN_SANITIZE=ON in the environment it builds and runs it
# with AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/;
# with MOSSFEN_TSAN=ON it builds only the tests of the conversion threads
# with ThreadSanitizer in build-tsan/ and runs them; with MOSSFEN_WERROR=ON
# every compiler warning fails the build; with MOSSFEN_QT=6 it builds with
# Qt 6 in folders of their own (build-qt6/, build-sanitize-qt6/, ...).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
source "$root/scripts/qtChoice.sh"
sanitize="${MOSSFEN_SANITIZE:-OFF}"
tsan="${MOSSFEN_TSAN:-OFF}"
build="$root/build$qt_suffix"
[ "$sanitize" = "ON" ] && build="$root/build-sanitize$qt_suffix"
[ "$tsan" = "ON" ] && build="$root/build-tsan$qt_suffix"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DMOSSFEN_SANITIZE="$sanitize" \
    -DMOSSFEN_TSAN="$tsan" -DMOSSFEN_WERROR="${MOSSFEN_WERROR:-OFF}" "${configure_options[@]}"
if [ "$tsan" = "ON" ]; then
    # The tests that run the conversion threads: the mission load through
    # the editor, and the conversions and cache writes on their own.
    threaded=(tst_missionLoad tst_cacheWrites)
    cmake --build "$build" -j"$(nproc)" --target "${threaded[@]}"
    ctest --test-dir "$build" --output-on-failure -j"$(nproc)" \
        -R "^($(IFS='|'; echo "${threaded[*]}"))\$"
    exit
fi
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
