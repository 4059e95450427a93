#!/usr/bin/env bash
# Uploading a 200 MB gallery file to a local server: our gallery upload against curl -F in the
# same run. Usage: bench/upload.sh [WORK_FOLDER] [RUNS]
# The file is made once in WORK_FOLDER (default $TMPDIR/roamcraft-bench-upload) and reused.
# Both clients and the local server run on the cores PIN_CORES (default 0-5).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bench=$build/bench/bench_upload
work=${1:-${TMPDIR:-/tmp}/roamcraft-bench-upload}
runs=${2:-5}
if (($(nproc) >= 6)); then pin=${PIN_CORES:-0-5}; else pin=${PIN_CORES:-0-$(($(nproc) - 1))}; fi

if [[ ! -x $bench ]]; then
    echo "bench_upload is not built: cmake --build $build" >&2
    exit 1
fi
command -v curl >/dev/null || { echo "curl is missing" >&2; exit 1; }

mkdir -p "$work"
if [[ ! -f $work/gallery.ecw ]]; then
    "$bench" make "$work/gallery.ecw" 200
fi
exec taskset -c "$pin" "$bench" compare "$work/gallery.ecw" "$runs"
