#!/usr/bin/env bash
# The zoom viewer's first picture and pan steps against opj_decompress of the whole image.
# Usage: bench/viewer.sh [image.jp2]   (without an argument a 5200 x 5200 gallery image is made)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build" --target bench_viewer -j4 >&2
QT_QPA_PLATFORM=offscreen exec "$here/build/bench/bench_viewer" "$@"
