#!/usr/bin/env bash
# Sets up, builds and starts the editor. It runs in the repository folder,
# where image/ holds its icons and the cache folder CsvDataBase is kept.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build-release" --target mossfen-editor -j"$(nproc)"
cd "$root"
exec "$root/build-release/src/mossfen-editor"
