#!/usr/bin/env bash
# Resizing a zoom gallery's 25 photos of 12 MP: our photo object against vipsthumbnail and
# ImageMagick on the same files in the same run. Usage: bench/resize.sh [WORK_FOLDER]
# The photos are made once in WORK_FOLDER/photos (about 90 MB) and reused by later runs.
# Every job runs on the cores PIN_CORES (default 0-5).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bench=$build/bench/bench_resize
work=${1:-${TMPDIR:-/tmp}/roamcraft-bench-resize}
if (($(nproc) >= 6)); then pin=${PIN_CORES:-0-5}; else pin=${PIN_CORES:-0-$(($(nproc) - 1))}; fi

if [[ ! -x $bench ]]; then
    echo "bench_resize is not built: cmake --build $build" >&2
    exit 1
fi
for tool in vipsthumbnail convert-im6.q16; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (libvips-tools, imagemagick)" >&2; exit 1; }
done

if [[ ! -f $work/photos/P25.jpg ]]; then
    "$bench" make "$work/photos" >/dev/null
fi
exec taskset -c "$pin" "$bench" compare "$work/photos"
