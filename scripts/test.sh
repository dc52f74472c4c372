#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite through CTest, in build/
# (Debug). With MOSSFEN_SANITIZE=ON in the environment it builds and runs it
# with AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/;
# with MOSSFEN_WERROR=ON every compiler warning fails the build; with
# MOSSFEN_QT=6 it builds with Qt 6 in folders of its own (build-qt6/,
# build-sanitize-qt6/).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
source "$root/scripts/qtChoice.sh"
sanitize="${MOSSFEN_SANITIZE:-OFF}"
build="$root/build$qt_suffix"
[ "$sanitize" = "ON" ] && build="$root/build-sanitize$qt_suffix"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DMOSSFEN_SANITIZE="$sanitize" \
    -DMOSSFEN_WERROR="${MOSSFEN_WERROR:-OFF}" "${configure_options[@]}"
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
