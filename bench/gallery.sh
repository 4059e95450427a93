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
# Each is run RUNS times (default 3); the table gives the fastest wall time and the largest
# peak memory (resident set of the largest process) of the runs. The compressor's own figures
# are taken from inside our build.
#
# Usage: bench/gallery.sh [build-folder]     (default: build beside this folder)
# The photos are made once in $ROAMCRAFT_BENCH_DIR (default: $TMPDIR/roamcraft-bench-gallery).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
bench="$build/bench/bench_gallery"
compressor="$build/bin/roamcraft-ecw-compress"
work=${ROAMCRAFT_BENCH_DIR:-${TMPDIR:-/tmp}/roamcraft-bench-gallery}
runs=${RUNS:-3}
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

# Runs one pipeline `runs` times; prints its line and leaves the figures in best_wall/best_peak.
run() {
    local label=$1 script=$2 wall peak i
    best_wall=""
    best_peak=0
    for ((i = 0; i < runs; ++i)); do
        read -r wall peak < <("$bench" measure -- bash -c "$script")
        if [[ -z $best_wall ]] || awk "BEGIN{exit !($wall < $best_wall)}"; then best_wall=$wall; fi
        (( peak > best_peak )) && best_peak=$peak
    done
    printf '%-18s %8.2f s %8.0f MB\n' "$label" "$best_wall" "$(awk "BEGIN{print $best_peak/1024}")"
}

export photos work cores vipsQ compressor bench
out="$work/out"
rm -rf "$out"
mkdir -p "$out"/{im,vs,vp,fl,ours}

echo "25 photos of 12 MP, $cores cores, best of $runs runs"
printf '%-18s %10s %11s\n' pipeline wall peak

# The compressor is run through a wrapper that records its own figures.
cat >"$out/ours/compress" <<EOF
#!/usr/bin/env bash
exec "$bench" measure --to "$out/ours/compressor.txt" -- "$compressor" "\$@"
EOF
chmod +x "$out/ours/compress"
run ours "\"\$bench\" build \"\$photos\" \"$out/ours/compress\" \"$out/ours/gallery.ecw\""
ours=$best_wall
read -r cwall cpeak < <(awk 'NR == 1 || $1 < w { w = $1 } $2 > p { p = $2 } END { print w, p }' \
    "$out/ours/compressor.txt")

run imagemagick '
    rm -f "$work/out/im/"*
    for f in "$photos"/*.jpg; do
        convert "$f" -resize "$(width_of "$f")x" -quality 100 "$work/out/im/$(basename "$f")"
    done
    montage "$work/out/im/"*.jpg -tile 5x5 -geometry "1049x1049>+0+0" -background white -depth 8 \
        "$work/out/im/mosaic.ppm"
    opj_compress -i "$work/out/im/mosaic.ppm" -o "$work/out/im/gallery.jp2" -r 25 >/dev/null'
im=$best_wall

join_and_save='
    vips arrayjoin "$(ls "$dir"/*.jpg | tr "\n" " ")" "$dir/mosaic.v" --across 5 \
        --hspacing 1049 --vspacing 1049 --halign centre --valign centre --background 255
    vips jp2ksave "$dir/mosaic.v" "$dir/gallery.jp2" --Q "$vipsQ" --tile-width 1024 \
        --tile-height 1024'

# One photo shrunk by vipsthumbnail into a folder, as xargs can run it.
cat >"$out/thumbnail" <<'EOF'
#!/usr/bin/env bash
k=$(basename "$1" .jpg)
if (( 10#$k % 5 == 3 )); then w=768; else w=1024; fi
exec vipsthumbnail "$1" --size "${w}x" -o "$2/%s.jpg[Q=100]"
EOF
chmod +x "$out/thumbnail"

run vips-sequential '
    dir="$work/out/vs"; rm -f "$dir/"*
    for f in "$photos"/*.jpg; do "$work/out/thumbnail" "$f" "$dir"; done'"$join_and_save"
vs=$best_wall

run vips-parallel '
    dir="$work/out/vp"; rm -f "$dir/"*
    printf "%s\n" "$photos"/*.jpg | xargs -P "$cores" -I{} "$work/out/thumbnail" {} "$dir"'"$join_and_save"
vp=$best_wall

run floor '
    printf "%s\n" "$photos"/*.jpg | xargs -P "$cores" -n 1 djpeg -scale 3/8 -outfile /dev/null
    vips jp2ksave "$work/out/vs/mosaic.v" "$work/out/fl/gallery.jp2" --Q "$vipsQ" \
        --tile-width 1024 --tile-height 1024'
fl=$best_wall

printf '%-18s %8.2f s %8.0f MB   (within ours)\n' compressor "$cwall" "$(awk "BEGIN{print $cpeak/1024}")"
echo
echo "output sizes (bytes):"
for f in ours/gallery.ecw im/gallery.jp2 vs/gallery.jp2 vp/gallery.jp2 fl/gallery.jp2; do
    printf '  %-18s %10d\n' "$f" "$(stat -c %s "$out/$f")"
done
echo
awk -v o="$ours" -v im="$im" -v vs="$vs" -v vp="$vp" -v fl="$fl" 'BEGIN {
    printf "ours / imagemagick     %5.2f   (goal: at most 0.33)\n", o / im
    printf "ours / vips-sequential %5.2f   (goal: at most 1)\n", o / vs
    printf "ours / vips-parallel   %5.2f\n", o / vp
    printf "ours / floor           %5.2f\n", o / fl
}'
