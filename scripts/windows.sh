#!/usr/bin/env bash
# The Windows build in one command, on Debian 12: installs with apt-get what
# it needs and is missing, builds Qt and expat for Windows the first time
# (scripts/windowsDeps.sh; cached outside the clone, about 25 minutes on
# two cores), cross-compiles build-windows/ (Release, every compiler warning
# an error unless MOSSFEN_WERROR=OFF is in the environment), runs the test
# suite through Wine, writes mossfen-editor-<version>-windows-x64.zip and
# the installer mossfen-editor-<version>-windows-x64-setup.exe in the
# repository folder, starts the packaged editor from the zip
# (tests/windowsPackage.sh) and installs, upgrades and uninstalls it with the
# installer (tests/windowsInstaller.sh). Stops with a non-zero status at the
# first failure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
packages=(
    cmake ninja-build
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    build-essential perl dpkg-dev   # Qt's own build (host tools) and apt-get source
    nlohmann-json3-dev libexpat1    # the JSON headers; the copyright files shipped
    wine wine64 fonts-wine          # the tests and the packaged editor run through Wine
    fonts-dejavu-core               # the fonts of the tests' offscreen platform
    nsis                            # makensis, which compiles the installer
    unzip libxml2-utils             # the package unpacked as a user would; its manifest read
    xvfb xdotool x11-utils          # the packaged editor's window on a virtual X server
)
source "$root/scripts/aptPackages.sh"
install_missing_packages "${packages[@]}"
source "$root/scripts/windowsDeps.sh"

build="$root/build-windows"
options=()
if command -v ccache >/dev/null; then
    options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingwToolchain.cmake" \
    "-DMOSSFEN_WINDOWS_PREFIXES=$qt_prefix;$expat_prefix;$json_prefix" -DCMAKE_BUILD_TYPE=Release \
    -DMOSSFEN_WERROR="${MOSSFEN_WERROR:-ON}" "${options[@]}"
nice cmake --build "$build" -j"$(nproc)"

ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
package="mossfen-editor-$version-windows-x64.zip"
setup="mossfen-editor-$version-windows-x64-setup.exe"
rm -f "$build/package/$package" "$build/package/$setup"
(cd "$build" && cpack -G "ZIP;External" -B "$build/package")
mv "$build/package/$package" "$root/$package"
mv "$build/package/$setup" "$root/$setup"
echo "Package: $root/$package"
echo "Installer: $root/$setup"
bash "$root/tests/windowsPackage.sh" "$root/$package" "$root"
bash "$root/tests/windowsInstaller.sh" "$root/$setup" "$root/$package" "$root"
bash "$root/tests/windowsFit.sh" "$root/$package" "$root"
