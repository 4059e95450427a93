#!/usr/bin/env bash
# The zoom-gallery build of 25 photos of 12 MP (20 landscape 4000 x 3000, 5 portrait
# 3000 x 4000), end to end from CompressECW to the finished image, beside pipelines of standard
# tools that do the same job (each photo shrunk to 1024 wide, or 768 for a portrait, and kept as
# a JPEG copy; the copies centred in a 5 x 5 grid of 1049 x 1049 cells on white; the mosaic
# written as JPEG 2000 at ratio 25) in the same run:
#
#   ours             bench_gallery: clsWizGallery::CompressECW with roamcraft-ecw-compress
#   imagemagick      convert -resize per photo, montage, opj_compress -r 25
#   vips-sequential  vipsthumbnail per photo one after another, vips arrayjoin, vips jp2ksave
#   vips-parallel    the same with one vipsthumbnail per core at a time
#   floor            djpeg -scale 3/8 of every photo on all cores, plus vips jp2ksave of the
#                    mosaic: decoding and encoding only, no resizing, copies or composition
#
# Then, when the machine has 6 cores or more, ours again on 1 core and on 6 cores (taskset), to
# show how the build scales; with BASELINE_BUILD=<an earlier build folder> also that build's
# `bench_gallery` and compressor on 1 core and on all cores, to compare with what was.
#
# The pipelines run in interleaved rounds (RUNS rounds, default 5: each pipeline once per round,
# one after another), so that a change in the machine's load falls on all of them alike; the
# table gives the median wall time of the rounds and the largest peak memory: of the largest
# single process, and of all the processes of the pipeline together. The compressor's own
# figures are taken from inside our build. PIPELINES="ours floor" runs only those.
#
# Usage: bench/gallery.sh [build-folder]     (default: build beside this folder)
# The photos are made once in $ROAMCRAFT_BENCH_DIR (default: $TMPDIR/roamcraft-bench-gallery).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
bench="$build/bench/bench_gallery"
compressor="$build/bin/roamcraft-ecw-compress"
work=${ROAMCRAFT_BENCH_DIR:-${TMPDIR:-/tmp}/roamcraft-bench-gallery}
runs=${RUNS:-5}
cores=$(nproc)
# vips jp2ksave takes a quality (a target PSNR), not a ratio; 32 gives the size nearest to
# ratio 25 for these photos (a little larger).
vipsQ=${VIPS_Q:-32}

for tool in "$bench" "$compressor"; do
    [[ -x $tool ]] || { echo "missing $tool: build first" >&2; exit 1; }
done
for tool in convert montage opj_compress vips vipsthumbnail djpeg; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

mkdir -p "$work/photos"
photos="$work/photos"

# Photo k (01..25) is a portrait for k = 03, 08, 13, 18, 23.
portrait() { (( 10#$1 % 5 == 3 )); }

make_photo() {
    local k=$1 w=4000 h=3000 tmp="$work/make"
    if portrait "$k"; then w=3000; h=4000; fi
    [[ -s $photos/$k.jpg ]] && return
    mkdir -p "$tmp"
    # Noise blurred to the detail of a sharp photo, one seed per band.
    for band in 1 2 3; do
        vips gaussnoise "$tmp/$band.v" "$w" "$h" --sigma 80 --seed $((10#$k * 3 + band))
    done
    vips bandjoin "$tmp/1.v $tmp/2.v $tmp/3.v" "$tmp/rgb.v"
    vips gaussblur "$tmp/rgb.v" "$tmp/blur.v" 2
    vips cast "$tmp/blur.v" "$tmp/cast.v" uchar
    vips copy "$tmp/cast.v" "$tmp/srgb.v" --interpretation srgb
    vips jpegsave "$tmp/srgb.v" "$photos/$k.jpg" --Q 92
    rm -rf "$tmp"
}

list=()
for k in $(seq -w 1 25); do
    make_photo "$k"
    list+=("$photos/$k.jpg")
done

width_of() { if portrait "$(basename "$1" .jpg)"; then echo 768; else echo 1024; fi; }
export -f portrait width_of

export photos work cores vipsQ compressor bench
out="$work/out"
rm -rf "$out"
mkdir -p "$out"/{im,vs,vp,fl,ours,mosaic,tmp}

# One photo shrunk by vipsthumbnail into a folder, as xargs can run it.
cat >"$out/thumbnail" <<'EOF'
#!/usr/bin/env bash
k=$(basename "$1" .jpg)
if (( 10#$k % 5 == 3 )); then w=768; else w=1024; fi
exec vipsthumbnail "$1" --size "${w}x" -o "$2/%s.jpg[Q=100]"
EOF
chmod +x "$out/thumbnail"

join_and_save='
    vips arrayjoin "$(ls "$dir"/*.jpg | tr "\n" " ")" "$dir/mosaic.v" --across 5 \
        --hspacing 1049 --vspacing 1049 --halign centre --valign centre --background 255
    vips jp2ksave "$dir/mosaic.v" "$dir/gallery.jp2" --Q "$vipsQ" --tile-width 1024 \
        --tile-height 1024'

# The floor encodes a mosaic made once beforehand.
dir="$out/mosaic" bash -c 'for f in "$photos"/*.jpg; do "$work/out/thumbnail" "$f" "$dir"; done
    '"$join_and_save"

# The compressor is run through a wrapper that records its own figures.
cat >"$out/ours/compress" <<EOF
#!/usr/bin/env bash
exec "$bench" measure --to "$out/ours/compressor.txt" -- "$compressor" "\$@"
EOF
chmod +x "$out/ours/compress"

declare -A script
order=()
add() { order+=("$1"); script[$1]=$2; }

add ours "TMPDIR=\"$out/tmp\" \"\$bench\" build \"\$photos\" \"$out/ours/compress\" \"$out/ours/gallery.ecw\""
add imagemagick '
    rm -f "$work/out/im/"*
    for f in "$photos"/*.jpg; do
        convert "$f" -resize "$(width_of "$f")x" -quality 100 "$work/out/im/$(basename "$f")"
    done
    montage "$work/out/im/"*.jpg -tile 5x5 -geometry "1049x1049>+0+0" -background white -depth 8 \
        "$work/out/im/mosaic.ppm"
    opj_compress -i "$work/out/im/mosaic.ppm" -o "$work/out/im/gallery.jp2" -r 25 >/dev/null'
add vips-sequential '
    dir="$work/out/vs"; rm -f "$dir/"*
    for f in "$photos"/*.jpg; do "$work/out/thumbnail" "$f" "$dir"; done'"$join_and_save"
add vips-parallel '
    dir="$work/out/vp"; rm -f "$dir/"*
    printf "%s\n" "$photos"/*.jpg | xargs -P "$cores" -I{} "$work/out/thumbnail" {} "$dir"'"$join_and_save"
add floor '
    printf "%s\n" "$photos"/*.jpg | xargs -P "$cores" -n 1 djpeg -scale 3/8 -outfile /dev/null
    vips jp2ksave "$work/out/mosaic/mosaic.v" "$work/out/fl/gallery.jp2" --Q "$vipsQ" \
        --tile-width 1024 --tile-height 1024'
# How the build scales: the same build held to 1 core and to 6.
if (( cores >= 6 )); then
    for pin in 0 0-5; do
        name=ours-1-core
        [[ $pin == 0-5 ]] && name=ours-6-cores
        add "$name" "TMPDIR=\"$out/tmp\" taskset -c $pin \"\$bench\" build \"\$photos\" \"\$compressor\" \"$out/ours/$name.ecw\""
    done
fi
# An earlier build, for a comparison with what was.
if [[ -n ${BASELINE_BUILD:-} ]]; then
    before=$(cd "$BASELINE_BUILD" && pwd)
    run_before="\"$before/bench/bench_gallery\" build \"\$photos\" \"$before/bin/roamcraft-ecw-compress\""
    add before "TMPDIR=\"$out/tmp\" $run_before \"$out/ours/before.ecw\""
    add before-1-core "TMPDIR=\"$out/tmp\" taskset -c 0 $run_before \"$out/ours/before-1-core.ecw\""
fi
selected=()
for name in "${order[@]}"; do
    # PIPELINES="ours" selects ours-1-core and ours-6-cores as well.
    if [[ -z ${PIPELINES:-} || " $PIPELINES " == *" $name "* || " $PIPELINES " == *" ${name%%-[0-9]*} "* ]]; then
        selected+=("$name")
    fi
done

# Every selected pipeline once per round; each run adds "wall peak-largest peak-together" to
# $out/<name>.txt.
for ((round = 1; round <= runs; ++round)); do
    for name in "${selected[@]}"; do
        "$bench" measure -- bash -c "${script[$name]}" >>"$out/$name.txt"
    done
done

# The photos' copies that our builds leave in their private temporary folders.
rm -rf "$out/tmp"

median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
mb() { awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; }
declare -A wall
echo "25 photos of 12 MP, $cores cores, median of $runs interleaved rounds" \
    "(load average at the end: $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-18s %10s %16s %16s\n' pipeline wall "peak (largest)" "peak (together)"
for name in "${selected[@]}"; do
    wall[$name]=$(cut -d' ' -f1 "$out/$name.txt" | median)
    read -r largest together < <(awk '$2 > l { l = $2 } $3 > t { t = $3 } END { print l, t }' \
        "$out/$name.txt")
    printf '%-18s %8.2f s %13s MB %13s MB\n' "$name" "${wall[$name]}" "$(mb "$largest")" \
        "$(mb "$together")"
done
if [[ -s $out/ours/compressor.txt ]]; then
    cwall=$(cut -d' ' -f1 "$out/ours/compressor.txt" | median)
    cpeak=$(awk '$2 > p { p = $2 } END { print p }' "$out/ours/compressor.txt")
    printf '%-18s %8.2f s %13s MB   (within ours)\n' compressor "$cwall" "$(mb "$cpeak")"
fi
echo
echo "output sizes (bytes):"
for f in ours/gallery.ecw im/gallery.jp2 vs/gallery.jp2 vp/gallery.jp2 fl/gallery.jp2; do
    if [[ -f $out/$f ]]; then printf '  %-18s %10d\n' "$f" "$(stat -c %s "$out/$f")"; fi
done
echo
# A ratio of two pipelines' median walls, when both ran.
ratio() {
    if [[ -n ${wall[$2]:-} && -n ${wall[$3]:-} ]]; then
        awk -v a="${wall[$2]}" -v b="${wall[$3]}" -v l="$1" -v g="$4" \
            'BEGIN { printf "%-24s %5.2f   %s\n", l, a / b, g }'
    fi
}
ratio "ours / imagemagick" ours imagemagick "(goal: at most 0.33)"
ratio "ours / vips-sequential" ours vips-sequential "(goal: at most 1)"
ratio "ours / vips-parallel" ours vips-parallel ""
ratio "ours / floor" ours floor "(goal: at most 1.2)"
ratio "1 core / 6 cores" ours-1-core ours-6-cores "(goal: at least 3)"
ratio "ours / before" ours before ""
ratio "1 core: ours / before" ours-1-core before-1-core "(goal: at most 1)"
echo "goal: the whole build's peak memory (ours, together) under 300 MB"
