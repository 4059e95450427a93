#!/usr/bin/env bash
# The zoom-gallery build of 25 photos of 12 MP (20 landscape 4000 x 3000, 5 portrait
# 3000 x 4000), end to end from CompressECW to the finished image, beside pipelines of standard
# tools that do the same job (each photo shrunk to 1024 wide, or 768 for a portrait, and kept as
# a JPEG copy; the copies centred in a 5 x 5 grid of 1049 x 1049 cells on white; the mosaic
# written as JPEG 2000 at the size ours writes) in the same run, all on the same pinned cores:
#
#   ours             bench_gallery: clsWizGallery::CompressECW with roamcraft-ecw-compress
#   imagemagick      convert with the jpeg:size hint, 6 photos at once; montage; opj_compress
#                    with our encoder's settings (tiles of 1024, 6 resolutions, RPCL, 9/7, a
#                    tile-part per resolution, TLM, PLT, ratio 25, a thread per core)
#   vips-sequential  vipsthumbnail per photo one after another, vips arrayjoin, vips jp2ksave
#   vips-parallel    the same with one vipsthumbnail per core at a time
#   floor            the overlapped floor: djpeg -scale 3/8 of the photos, a row of the grid
#                    ahead, while vips jp2ksave encodes the mosaic's rows above (fed through a
#                    pipe as each row's photos are decoded): decoding and encoding only, with no
#                    resizing, copies or composition
#
# libvips' encoder takes a quality (Q), not a ratio: Q is searched once, on the mosaic, for the
# file size nearest to ours, and used by every libvips arm.
#
# Then ours again on 1 core, to show how the build scales; with BASELINE_BUILD=<an earlier build
# folder> also that build's `bench_gallery` and compressor on the pinned cores and on 1.
#
# The pipelines run in interleaved rounds (RUNS rounds, default 5: each pipeline once per round,
# one after another), so that a change in the machine's load falls on all of them alike; the
# table gives the minimum and median wall time and the largest peak memory: of the largest
# single process, and of the processes of the pipeline running at once, each process's own
# memory (see bench_gallery measure). Then the PSNR of each pipeline's image against one
# reference mosaic (each photo decoded whole and shrunk with ImageMagick's Lanczos filter).
# PIPELINES="ours floor" runs only those (ours brings its 1-core run).
#
# Usage: bench/gallery.sh [build-folder]     (default: build beside this folder)
# Cores: PIN_CORES (default 0-5: six cores, when the machine has them).
# The photos and the reference are made once in $ROAMCRAFT_BENCH_DIR
# (default: $TMPDIR/roamcraft-bench-gallery).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
bench="$build/bench/bench_gallery"
compressor="$build/bin/roamcraft-ecw-compress"
work=${ROAMCRAFT_BENCH_DIR:-${TMPDIR:-/tmp}/roamcraft-bench-gallery}
runs=${RUNS:-5}
if (($(nproc) >= 6)); then pin=${PIN_CORES:-0-5}; else pin=${PIN_CORES:-0-$(($(nproc) - 1))}; fi
cores=$(taskset -c "$pin" nproc)
# The real ImageMagick 6 programs, whatever `convert` on PATH is.
im_convert=/usr/bin/convert-im6.q16
im_montage=/usr/bin/montage-im6.q16
im_compare=/usr/bin/compare-im6.q16

for tool in "$bench" "$compressor" "$im_convert" "$im_montage" "$im_compare"; do
    [[ -x $tool ]] || { echo "missing $tool: build first, or install imagemagick" >&2; exit 1; }
done
for tool in opj_compress opj_decompress vips vipsthumbnail djpeg; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

mkdir -p "$work/photos" "$work/reference"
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

for k in $(seq -w 1 25); do
    make_photo "$k"
done

width_of() { if portrait "$(basename "$1" .jpg)"; then echo 768; else echo 1024; fi; }
size_of() { if portrait "$(basename "$1" .jpg)"; then echo 768x1024; else echo 1024x768; fi; }
export -f portrait width_of size_of

export photos work cores compressor bench im_convert im_montage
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

# The copies of a folder joined on the grid (cells of 1049, each copy centred, on white).
join() {
    vips arrayjoin "$(ls "$1"/*.jpg | tr "\n" " ")" "$2" --across 5 --hspacing 1049 \
        --vspacing 1049 --halign centre --valign centre --background 255
}
export -f join

# The reference: each photo decoded whole and shrunk with ImageMagick's Lanczos filter.
if [[ ! -s $work/reference/mosaic.v ]]; then
    for f in "$photos"/*.jpg; do
        "$im_convert" "$f" -filter Lanczos -resize "$(width_of "$f")x" -quality 100 \
            -sampling-factor 1x1 "$work/reference/$(basename "$f")"
    done
    join "$work/reference" "$work/reference/mosaic.v"
fi

# The mosaic that libvips' quality is searched on and that the floor encodes, made once, and its
# pixels as the floor feeds them to the encoder.
for f in "$photos"/*.jpg; do "$out/thumbnail" "$f" "$out/mosaic"; done
join "$out/mosaic" "$out/mosaic/mosaic.v"
vips rawsave "$out/mosaic/mosaic.v" "$out/mosaic/mosaic.raw"

# Ours once, unmeasured: its size is the one every other encoder is held to.
TMPDIR="$out/tmp" taskset -c "$pin" "$bench" build "$photos" "$compressor" "$out/ours/first.ecw"
target=$(stat -c %s "$out/ours/first.ecw")
vips_size() {
    vips jp2ksave "$out/mosaic/mosaic.v" "$out/mosaic/q.jp2" --Q "$1" --tile-width 1024 \
        --tile-height 1024
    stat -c %s "$out/mosaic/q.jp2"
}
lo=1 hi=100
while ((hi - lo > 1)); do
    mid=$(((lo + hi) / 2))
    if (($(vips_size "$mid") <= target)); then lo=$mid; else hi=$mid; fi
done
# The nearer of the two Q that bracket ours.
if (($(vips_size "$hi") - target < target - $(vips_size "$lo"))); then vipsQ=$hi; else vipsQ=$lo; fi
export vipsQ
rm -f "$out/mosaic/q.jp2"

save_vips='
    join "$dir" "$dir/mosaic.v"
    vips jp2ksave "$dir/mosaic.v" "$dir/gallery.jp2" --Q "$vipsQ" --tile-width 1024 \
        --tile-height 1024'

declare -A script size quality
order=()
add() { order+=("$1"); script[$1]=$2; }

add ours "TMPDIR=\"$out/tmp\" exec \"\$bench\" build \"\$photos\" \"\$compressor\" \"$out/ours/gallery.ecw\""
add imagemagick '
    dir="$work/out/im"; rm -f "$dir/"*
    printf "%s\n" "$photos"/*.jpg | xargs -P "$cores" -I{} bash -c '"'"'
        exec "$im_convert" -define jpeg:size="$(size_of "$1")" "$1" -resize "$(width_of "$1")x" \
            -quality 100 "$2/$(basename "$1")"'"'"' _ {} "$dir"
    "$im_montage" "$dir/"*.jpg -tile 5x5 -geometry "1049x1049>+0+0" -background white \
        -depth 8 "$dir/mosaic.ppm"
    opj_compress -i "$dir/mosaic.ppm" -o "$dir/gallery.jp2" -r 25 -I -t 1024,1024 -n 6 \
        -p RPCL -TP R -TLM -PLT -threads "$cores" >/dev/null'
add vips-sequential '
    dir="$work/out/vs"; rm -f "$dir/"*
    for f in "$photos"/*.jpg; do "$work/out/thumbnail" "$f" "$dir"; done'"$save_vips"
add vips-parallel '
    dir="$work/out/vp"; rm -f "$dir/"*
    printf "%s\n" "$photos"/*.jpg | xargs -P "$cores" -I{} "$work/out/thumbnail" {} "$dir"'"$save_vips"
# The floor feeds the mosaic's rows to the encoder through a pipe, each row of the grid (1049
# lines) once its five photos are decoded, the next row's decoding started first.
add floor '
    raw="$work/out/mosaic/mosaic.raw"; list=("$photos"/*.jpg)
    decode_row() { for f in "${list[@]:$((5 * $1)):5}"; do djpeg -scale 3/8 -outfile /dev/null "$f" & done; }
    {
        printf "P6\n5245 5245\n255\n"
        decode_row 0
        for row in 0 1 2 3 4; do
            mapfile -t running < <(jobs -p)
            (( row < 4 )) && decode_row $((row + 1))
            wait "${running[@]}"
            lines=$(( row < 4 ? 1049 : 5245 - 4 * 1049 ))
            dd if="$raw" bs=$((5245 * 3)) skip=$((row * 1049)) count=$lines status=none
        done
    } | vips jp2ksave stdin "$work/out/fl/gallery.jp2" --Q "$vipsQ" --tile-width 1024 \
        --tile-height 1024'
add ours-1-core "TMPDIR=\"$out/tmp\" exec taskset -c ${pin%%[-,]*} \"\$bench\" build \"\$photos\" \"\$compressor\" \"$out/ours/ours-1-core.ecw\""
# An earlier build, for a comparison with what was.
if [[ -n ${BASELINE_BUILD:-} ]]; then
    before=$(cd "$BASELINE_BUILD" && pwd)
    run_before="\"$before/bench/bench_gallery\" build \"\$photos\" \"$before/bin/roamcraft-ecw-compress\""
    add before "TMPDIR=\"$out/tmp\" exec $run_before \"$out/ours/before.ecw\""
    add before-1-core "TMPDIR=\"$out/tmp\" exec taskset -c ${pin%%[-,]*} $run_before \"$out/ours/before-1-core.ecw\""
fi
selected=()
for name in "${order[@]}"; do
    # PIPELINES="ours" selects ours-1-core as well.
    if [[ -z ${PIPELINES:-} || " $PIPELINES " == *" $name "* || " $PIPELINES " == *" ${name%%-[0-9]*} "* ]]; then
        selected+=("$name")
    fi
done

# Every selected pipeline once per round, on the pinned cores (the measuring process, which
# samples every 20 ms, is not held to them); each run adds
# "wall peak-largest peak-together compressor-wall compressor-peak" to $out/<name>.txt.
for ((round = 1; round <= runs; ++round)); do
    for name in "${selected[@]}"; do
        "$bench" measure -- taskset -c "$pin" bash -c "${script[$name]}" >>"$out/$name.txt"
    done
done

# The photos' copies that our builds leave in their private temporary folders.
rm -rf "$out/tmp"

median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
minimum() { sort -n | head -1; }
mb() { awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; }
declare -A wall fastest
echo "25 photos of 12 MP, cores $pin ($cores), $runs interleaved rounds, libvips at Q $vipsQ" \
    "(load average at the end: $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-16s %9s %9s %16s %16s\n' pipeline "wall min" median "peak (largest)" "peak (together)"
for name in "${selected[@]}"; do
    wall[$name]=$(cut -d' ' -f1 "$out/$name.txt" | median)
    fastest[$name]=$(cut -d' ' -f1 "$out/$name.txt" | minimum)
    read -r largest together < <(awk '$2 > l { l = $2 } $3 > t { t = $3 } END { print l, t }' \
        "$out/$name.txt")
    printf '%-16s %7.2f s %7.2f s %13s MB %13s MB\n' "$name" "${fastest[$name]}" "${wall[$name]}" \
        "$(mb "$largest")" "$(mb "$together")"
done
if [[ -s $out/ours.txt ]]; then
    cwall=$(cut -d' ' -f4 "$out/ours.txt" | median)
    cpeak=$(awk '$5 > p { p = $5 } END { print p }' "$out/ours.txt")
    printf '%-16s %17.2f s %13s MB   (within ours, median)\n' compressor "$cwall" "$(mb "$cpeak")"
fi
echo
# A ratio of two pipelines' walls (min, median), when both ran.
ratio() {
    if [[ -n ${wall[$2]:-} && -n ${wall[$3]:-} ]]; then
        awk -v a="${fastest[$2]}" -v b="${fastest[$3]}" -v c="${wall[$2]}" -v d="${wall[$3]}" \
            -v l="$1" -v g="$4" 'BEGIN { printf "%-24s %5.2f %5.2f   %s\n", l, a / b, c / d, g }'
    fi
}
printf '%-24s %5s %5s\n' "wall ratio" min median
ratio "ours / floor" ours floor "(goal: at most 1.0)"
ratio "ours / imagemagick" ours imagemagick ""
ratio "ours / vips-sequential" ours vips-sequential ""
ratio "ours / vips-parallel" ours vips-parallel ""
ratio "1 core / $cores cores" ours-1-core ours "(goal: at least 4)"
ratio "ours / before" ours before ""
ratio "1 core: ours / before" ours-1-core before-1-core ""
echo "goal: peak memory of ours, together, at most 300 MB"
echo

# Quality: each image against the reference mosaic, at (nearly) the same size.
vips copy "$work/reference/mosaic.v" "$out/reference.ppm"
psnr() {
    ln -sf "$1" "$out/decode.jp2"
    opj_decompress -i "$out/decode.jp2" -o "$out/decoded.ppm" >/dev/null 2>&1
    "$im_compare" -metric PSNR "$out/reference.ppm" "$out/decoded.ppm" null: 2>&1 || true
}
echo "output size and PSNR against the reference (goal: ours not below libvips):"
for f in ours/gallery.ecw ours/before.ecw im/gallery.jp2 vs/gallery.jp2 fl/gallery.jp2; do
    [[ -f $out/$f ]] || continue
    printf '  %-26s %9d bytes  %7.3f dB\n' "$f" "$(stat -c %s "$out/$f")" "$(psnr "$out/$f")"
done
# libvips' Q moves its size in large steps: its images at the two Q on either side of ours' size,
# and its PSNR at ours' size between them (linear in the logarithm of the size).
if [[ -f $out/vp/mosaic.v && -f $out/ours/gallery.ecw ]]; then
    for q in "$lo" "$hi"; do
        vips jp2ksave "$out/vp/mosaic.v" "$out/vp/q$q.jp2" --Q "$q" --tile-width 1024 \
            --tile-height 1024
        size[$q]=$(stat -c %s "$out/vp/q$q.jp2")
        quality[$q]=$(psnr "$out/vp/q$q.jp2")
        printf '  %-26s %9d bytes  %7.3f dB\n' "vips-parallel at Q $q" "${size[$q]}" "${quality[$q]}"
    done
    awk -v s="$(stat -c %s "$out/ours/gallery.ecw")" -v s0="${size[$lo]}" -v s1="${size[$hi]}" \
        -v p0="${quality[$lo]}" -v p1="${quality[$hi]}" 'BEGIN {
            printf "  %-26s %9d bytes  %7.3f dB\n", "libvips at the size of ours", s,
                p0 + (p1 - p0) * log(s / s0) / log(s1 / s0) }'
fi
rm -f "$out/decode.jp2" "$out/decoded.ppm" "$out/reference.ppm"
