# Builds scripts/imageTool.cpp (sourced, not run): `build_image_tool DIR`
# compiles it into DIR and sets image_tool to the program.
build_image_tool() {
    local root
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    image_tool="$1/imageTool"
    # shellcheck disable=SC2046
    c++ -std=c++17 -O1 -fPIC -o "$image_tool" "$root/scripts/imageTool.cpp" \
        $(pkg-config --cflags --libs Qt5Gui)
}
