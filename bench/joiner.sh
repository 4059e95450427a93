#!/usr/bin/env bash
# The joiner with a full tour of 12 photos of 12 MP: loading the strip against vipsthumbnail,
# one drag step, and Finish against ImageMagick composing the same photos into a panorama of the
# same size. Usage: bench/joiner.sh [WORK_FOLDER]. Uses the landscape photos L01..L12 that
# bench/resize.sh makes (made here when missing) in WORK_FOLDER/photos; the joiner's outputs go
# to WORK_FOLDER/photos/joiner. Everything runs on the cores PIN_CORES (default 0-5).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
work=${1:-${TMPDIR:-/tmp}/roamcraft-bench-resize}
if (($(nproc) >= 6)); then pin=${PIN_CORES:-0-5}; else pin=${PIN_CORES:-0-$(($(nproc) - 1))}; fi

for b in bench_joiner bench_resize; do
    [[ -x $build/bench/$b ]] || { echo "$b is not built: cmake --build $build" >&2; exit 1; }
done
for tool in vipsthumbnail convert-im6.q16; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (libvips-tools, imagemagick)" >&2; exit 1; }
done
if [[ ! -f $work/photos/L12.jpg ]]; then
    "$build/bench/bench_resize" make "$work/photos" >/dev/null
fi
exec taskset -c "$pin" "$build/bench/bench_joiner" compare "$work/photos"
