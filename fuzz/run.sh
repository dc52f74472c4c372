#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UBSan) into the given
# build folder and runs each one for a bounded time, by default 60 seconds.
# Usage: fuzz/run.sh <build-dir> [seconds]
# New inputs are kept in fuzz/corpus-<name>/ (not tracked); a crash leaves
# its input as <build-dir>/<target>-crash-* and ends the script with an error.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: fuzz/run.sh <build-dir> [seconds]}"
seconds="${2:-60}"

source "$root/scripts/qtChoice.sh"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMOSSFEN_FUZZ=ON -DBUILD_TESTING=ON -DMOSSFEN_WERROR="${MOSSFEN_WERROR:-OFF}" \
    "${configure_options[@]}"
targets=()
for source in "$root"/fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$source" .cpp)")
done
cmake --build "$build" --target "${targets[@]}" -j2

for target in "${targets[@]}"; do
    name="${target#fuzz_}"
    corpus="$root/fuzz/corpus-$name"
    mkdir -p "$corpus"
    echo "== $target for ${seconds}s"
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/$target-" \
        "$corpus" "$root/fuzz/seeds/$name"
done
