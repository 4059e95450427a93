#!/usr/bin/env bash
# The zoom viewer's first picture and pan steps against opj_decompress making the same decode,
# on the program's own gallery image: bench_gallery builds it from the 25 photos of 12 MP that
# bench/resize.sh makes (made here when missing) with the compressor of this build, as the
# program does. Usage: bench/viewer.sh [WORK_FOLDER]   (default $TMPDIR/roamcraft-bench-resize;
# the image goes to WORK_FOLDER/viewer). Everything runs on the cores PIN_CORES (default 0-5).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
work=${1:-${TMPDIR:-/tmp}/roamcraft-bench-resize}
if (($(nproc) >= 6)); then pin=${PIN_CORES:-0-5}; else pin=${PIN_CORES:-0-$(($(nproc) - 1))}; fi

for tool in bench/bench_viewer bench/bench_gallery bench/bench_resize bin/roamcraft-ecw-compress; do
    [[ -x $build/$tool ]] || { echo "$tool is not built: cmake --build $build" >&2; exit 1; }
done
command -v opj_decompress >/dev/null || { echo "opj_decompress is missing (libopenjp2-tools)" >&2; exit 1; }
if [[ ! -f $work/photos/P25.jpg ]]; then
    "$build/bench/bench_resize" make "$work/photos" >/dev/null
fi
# Made anew each run, so that it is always what this build's compressor writes.
mkdir -p "$work/viewer/tmp"
TMPDIR="$work/viewer/tmp" taskset -c "$pin" "$build/bench/bench_gallery" build "$work/photos" \
    "$build/bin/roamcraft-ecw-compress" "$work/viewer/gallery.jp2"
rm -rf "$work/viewer/tmp"
QT_QPA_PLATFORM=offscreen exec taskset -c "$pin" "$build/bench/bench_viewer" "$work/viewer/gallery.jp2"
