# Builds scripts/imageTool.cpp (sourced, not run): `build_image_tool DIR`
# compiles it into DIR, with the Qt that MOSSFEN_QT chooses, and sets
# image_tool to the program.
build_image_tool() {
    local root
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    source "$root/scripts/qtChoice.sh"
    image_tool="$1/imageTool"
    # shellcheck disable=SC2046
    c++ -std=c++17 -O1 -fPIC -o "$image_tool" "$root/scripts/imageTool.cpp" \
        $(pkg-config --cflags --libs "Qt${qt_major}Gui")
}
