#!/usr/bin/env bash
# Installs what the editor needs to build, run and test on Debian 12, using
# apt-get for whatever is missing. Safe to run again: it installs nothing
# when everything is present.
set -euo pipefail
packages=(
    build-essential cmake pkg-config ccache
    qtbase5-dev qtbase5-dev-tools nlohmann-json3-dev
    libexpat1-dev                   # the types XML reader
    clang libclang-rt-14-dev        # sanitizer and fuzzer builds
    clang-format git
    xvfb xdotool                    # the real window under a virtual X server
    x11-utils                       # xprop: the desktop's resolution setting there
    desktop-file-utils              # checking the desktop entry
    dpkg-dev                        # library dependencies of the Debian package
)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
