# The Qt a script builds with (sourced, not run). MOSSFEN_QT in the
# environment chooses it: 5 (the default) or 6. Sets qt_major, the suffix of
# its build folders (qt_suffix: none for Qt 5, "-qt6" for Qt 6) and
# configure_options, the CMake options every build of the scripts passes: the
# Qt and, when ccache is installed, ccache as the compiler launcher, so that
# the builds share what they compiled alike.
qt_major="${MOSSFEN_QT:-5}"
case "$qt_major" in
5) qt_suffix="" ;;
6) qt_suffix="-qt6" ;;
*)
    echo "MOSSFEN_QT is '$qt_major': it must be 5 or 6" >&2
    exit 1
    ;;
esac
configure_options=(-DMOSSFEN_QT_MAJOR="$qt_major")
if command -v ccache >/dev/null; then
    configure_options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
