#!/usr/bin/env bash
# Installs what the editor needs to build, run and test on Debian 12, using
# apt-get for whatever is missing. Safe to run again: it installs nothing
# when everything is present. With MOSSFEN_QT=6 in the environment it
# installs Qt 6 instead of Qt 5.
set -euo pipefail
source "$(dirname "$0")/qtChoice.sh"
if [ "$qt_major" = 6 ]; then
    # Qt Core, Gui, Widgets, Test and the tools (moc, uic); QTextCodec from
    # Core5Compat; OpenGL headers that Qt Gui's CMake files ask for. The
    # offscreen and X11 platforms and the ICO image format come with
    # libqt6gui6.
    qt_packages=(qt6-base-dev qt6-base-dev-tools qt6-5compat-dev libgl-dev)
else
    qt_packages=(qtbase5-dev qtbase5-dev-tools)
fi
packages=(
    build-essential cmake pkg-config ninja-build ccache
    "${qt_packages[@]}" nlohmann-json3-dev
    libexpat1-dev                   # the types XML reader
    clang libclang-rt-14-dev        # sanitizer and fuzzer builds
    clang-format git
    xvfb xdotool                    # the real window under a virtual X server
    x11-utils                       # xprop: the desktop's resolution setting there; xmessage
    bindfs                          # a FUSE file system for the tests of durable writes there
    desktop-file-utils              # checking the desktop entry
    dpkg-dev                        # library dependencies of the Debian package
)
source "$(dirname "$0")/aptPackages.sh"
install_missing_packages "${packages[@]}"
