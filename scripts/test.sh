#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite through CTest.
# With MOSSFEN_SANITIZE=ON in the environment it builds and runs it with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/; with
# MOSSFEN_WERROR=ON every compiler warning fails the build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
sanitize="${MOSSFEN_SANITIZE:-OFF}"
build="$root/build"
[ "$sanitize" = "ON" ] && build="$root/build-sanitize"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DMOSSFEN_SANITIZE="$sanitize" \
    -DMOSSFEN_WERROR="${MOSSFEN_WERROR:-OFF}"
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
