#!/usr/bin/env bash
# Sets up, builds and starts the editor. It runs in the repository folder,
# where image/ holds its icons and the cache folder CsvDataBase is kept. It
# builds in build-release/ (Release); with MOSSFEN_QT=6 in the environment
# it builds with Qt 6 in build-release-qt6/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
source "$root/scripts/qtChoice.sh"
build="$root/build-release$qt_suffix"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "${configure_options[@]}"
cmake --build "$build" --target mossfen-editor -j"$(nproc)"
cd "$root"
exec "$build/src/mossfen-editor"
