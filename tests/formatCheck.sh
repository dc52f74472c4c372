#!/usr/bin/env bash
# Every C++ file of the project follows .clang-format.
set -u
cd "$1"
status=0
for file in $(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests benchmarks fuzz -name '*.cpp' -o -name '*.h'); do
    if ! clang-format --dry-run -Werror "$file" >/dev/null 2>&1; then
        echo "not formatted: $file"
        status=1
    fi
done
exit $status
