#!/usr/bin/env bash
# The photo chooser: a folder of 2,000 files opened into the available list beside `ls -f`, and
# previews of 25 photos of 12 MP, cold beside `djpeg -scale 1/8` of the same photo and warm, in
# the same run. Usage: bench/chooser.sh [WORK_FOLDER]
# The folder and the photos are made once in WORK_FOLDER (default $TMPDIR/roamcraft-bench-chooser)
# and reused by later runs. Everything runs on the cores PIN_CORES (default 0-5).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
work=${1:-${TMPDIR:-/tmp}/roamcraft-bench-chooser}
if (($(nproc) >= 6)); then pin=${PIN_CORES:-0-5}; else pin=${PIN_CORES:-0-$(($(nproc) - 1))}; fi

for b in bench_chooser bench_resize; do
    if [[ ! -x $build/bench/$b ]]; then
        echo "$b is not built: cmake --build $build" >&2
        exit 1
    fi
done
command -v djpeg >/dev/null || { echo "djpeg is missing (libjpeg-turbo-progs)" >&2; exit 1; }

if [[ ! -f $work/folder/IMG_0999.png ]]; then
    "$build/bench/bench_chooser" make "$work/folder" >/dev/null
fi
if [[ ! -f $work/photos/P25.jpg ]]; then
    "$build/bench/bench_resize" make "$work/photos" >/dev/null
fi
exec taskset -c "$pin" "$build/bench/bench_chooser" run "$work/folder" "$work/photos"
