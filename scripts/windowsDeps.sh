#!/usr/bin/env bash
# Builds what the Windows build of the editor links against and cannot take
# from Debian as it is: Qt 5.15 and expat, cross-compiled with MinGW-w64 from
# Debian's own source packages (the same versions the Linux build uses).
# Each is built once into a cache folder outside the clone, named after its
# source version and a hash of its configure line, so that later runs and
# other clones reuse it. Prints nothing on a hit but the folders it uses.
#
# Sourced by windows.sh; sets qt_prefix, expat_prefix and json_prefix.
#   MOSSFEN_WINDOWS_CACHE  the cache folder (default ~/.cache/mossfen-windows)
set -euo pipefail
windows_cache="${MOSSFEN_WINDOWS_CACHE:-$HOME/.cache/mossfen-windows}"
mkdir -p "$windows_cache"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# apt-get source needs a deb-src entry for the archive the machine uses.
# Debian 12 describes its archives in deb822 files; the source entry is the
# same file with the type changed, added once beside it.
ensure_sources() {
    if apt-get source --print-uris "$1" >/dev/null 2>&1; then
        return
    fi
    local list=/etc/apt/sources.list.d/debian.sources
    local added=/etc/apt/sources.list.d/mossfen-deb-src.sources
    if [ -f "$list" ] && [ ! -f "$added" ]; then
        sed 's/^Types: deb$/Types: deb-src/' "$list" | "${sudo_cmd[@]}" tee "$added" >/dev/null
    elif [ -f /etc/apt/sources.list ] && [ ! -f "$added" ]; then
        grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
            "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/mossfen-deb-src.list >/dev/null
    fi
    "${sudo_cmd[@]}" apt-get update -qq
}

# The versions of package $1's source that the archive lists, newest first.
source_versions() {
    ensure_sources "$1"
    apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -uVr
}

# The folder of a finished build of package $1 with configure key $2 in the
# cache, for the newest listed version that has one; nothing when none has.
cached_build() {
    local version
    for version in $(source_versions "$1"); do
        if [ -f "$windows_cache/$3-$version-$2/.complete" ]; then
            echo "$windows_cache/$3-$version-$2"
            return
        fi
    done
}

# Unpacks Debian's source of package $1 into folder $2 (with Debian's
# patches applied), trying the listed versions newest first: a mirror may
# no longer hold every file of the newest. Prints the version and the
# source folder.
unpack_source() {
    local package="$1" into="$2" version
    for version in $(source_versions "$package"); do
        rm -rf "$into"
        mkdir -p "$into"
        if (cd "$into" && apt-get source -qq "$package=$version" >/dev/null 2>&1); then
            echo "$version $(find "$into" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
            return
        fi
    done
    echo "No source of $package could be fetched" >&2
    exit 1
}

# Qt: only what the editor and its tests need. Core, Gui, Widgets, Test,
# the windows and offscreen platforms, the ico image format and the Windows
# styles, as DLLs, release. Debian's source has no wintab nor sqlite
# (licences), hence the two -no- options for them.
qt_configure=(
    -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32-
    -release -shared -opensource -confirm-license
    -nomake examples -nomake tests
    -no-opengl -no-dbus -no-icu -no-direct2d
    -qt-pcre -qt-libpng -qt-harfbuzz -qt-freetype -qt-zlib -no-libjpeg
    -no-feature-tabletevent -no-sql-sqlite
    -no-feature-network -no-feature-sql -no-feature-xml -no-feature-concurrent
    -no-feature-printer
)
qt_key="$(printf '%s\n' "${qt_configure[@]}" | sha256sum | cut -c1-12)"
qt_prefix="$(cached_build qtbase-opensource-src "$qt_key" qt)"
if [ -z "$qt_prefix" ]; then
    echo "Building Qt for Windows (once; about 25 minutes on two cores)"
    work="$windows_cache/work-qt-$qt_key"
    read -r qt_version src < <(unpack_source qtbase-opensource-src "$work/source")
    [ -n "${src:-}" ] || exit 1
    qt_prefix="$windows_cache/qt-$qt_version-$qt_key"
    mkdir -p "$work/build"
    rm -rf "$qt_prefix"
    (cd "$work/build" && "$src/configure" -prefix "$qt_prefix" "${qt_configure[@]}" >configure.log 2>&1) ||
        { tail -n 40 "$work/build/configure.log" >&2; exit 1; }
    make -C "$work/build" -j"$(nproc)" >"$work/build.log" 2>&1 ||
        { tail -n 60 "$work/build.log" >&2; exit 1; }
    make -C "$work/build" install >"$work/install.log" 2>&1 ||
        { tail -n 40 "$work/install.log" >&2; exit 1; }
    # The licence texts Qt's LGPL asks to ship beside its libraries.
    mkdir -p "$qt_prefix/licenses"
    cp "$src"/LICENSE.* "$qt_prefix/licenses/"
    touch "$qt_prefix/.complete"
    rm -rf "$work"
fi

# The package's licence notes name the source of this Qt: the version of
# Debian's source package and the configure options (the key above stands
# for them, so a build found in the cache was made with these).
qt_origin="$qt_prefix/origin.txt"
if [ ! -f "$qt_origin" ]; then
    qt_built="${qt_prefix##*/qt-}"
    printf 'version %s\nconfigure %s\n' "${qt_built%-"$qt_key"}" "${qt_configure[*]}" >"$qt_origin"
fi

# expat has no MinGW build in Debian: its own CMake project, built static so
# that the program needs no DLL for it.
expat_configure=(
    -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF
    -DCMAKE_BUILD_TYPE=Release
)
expat_key="$(printf '%s\n' "${expat_configure[@]}" | sha256sum | cut -c1-12)"
expat_prefix="$(cached_build expat "$expat_key" expat)"
if [ -z "$expat_prefix" ]; then
    echo "Building expat for Windows"
    work="$windows_cache/work-expat-$expat_key"
    read -r expat_version src < <(unpack_source expat "$work/source")
    [ -n "${src:-}" ] || exit 1
    expat_prefix="$windows_cache/expat-$expat_version-$expat_key"
    [ -f "$src/expat/CMakeLists.txt" ] && src="$src/expat"
    # Debian's patches test "#if XML_DTD == 1", as its own build defines it;
    # expat's CMake configuration defines it without a value.
    sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$src/expat_config.h.cmake"
    rm -rf "$expat_prefix"
    cmake -S "$src" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/cmake/mingwToolchain.cmake" \
        -DCMAKE_INSTALL_PREFIX="$expat_prefix" "${expat_configure[@]}" >"$work/configure.log" 2>&1 ||
        { tail -n 40 "$work/configure.log" >&2; exit 1; }
    cmake --build "$work/build" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; exit 1; }
    cmake --install "$work/build" >/dev/null
    touch "$expat_prefix/.complete"
    rm -rf "$work"
fi
# nlohmann_json is header-only, but Debian's package configuration puts
# /usr/include on the include path, which would bring glibc's headers into
# the Windows build: its headers are copied into a prefix of their own, with
# a package configuration that names only them.
json_version="$(dpkg-query -W -f '${Version}' nlohmann-json3-dev)"
json_prefix="$windows_cache/nlohmann_json-$json_version"
if [ ! -f "$json_prefix/.complete" ]; then
    rm -rf "$json_prefix"
    mkdir -p "$json_prefix/include" "$json_prefix/share/cmake/nlohmann_json"
    cp -r /usr/include/nlohmann "$json_prefix/include/"
    upstream="${json_version%%-*}"
    cat >"$json_prefix/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" <<'CONFIG'
if(NOT TARGET nlohmann_json::nlohmann_json)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    get_filename_component(nlohmann_json_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${nlohmann_json_prefix}/include")
endif()
CONFIG
    cat >"$json_prefix/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake" <<CONFIG
set(PACKAGE_VERSION "$upstream")
if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)
    set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
    set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
CONFIG
    touch "$json_prefix/.complete"
fi
echo "Qt for Windows: $qt_prefix"
echo "expat for Windows: $expat_prefix"
echo "nlohmann_json for Windows: $json_prefix"
