#!/usr/bin/env bash
# Draws the editor's own artwork with Qt (scripts/imageTool.cpp): the row
# button icons image/add.png and image/delete.png at 64 px, so that they stay
# sharp on screens scaled up to 2; the application icon image/Quillard.ico
# with frames of 256, 128, 64, 48, 32, 24 and 16 px; and the same icon for the
# desktop's icon theme, packaging/icons/<size>.png for 16 to 256 px.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/imageTool.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
build_image_tool "$work"
mkdir -p "$root/packaging/icons"
QT_QPA_PLATFORM=offscreen "$image_tool" icons "$root/image" "$root/packaging/icons"
