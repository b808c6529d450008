#!/usr/bin/env bash
# Makes the builder benchmark's pictures from the corpus's four photographs (never committed:
# about 1.8 GB): 96 camera-like photographs of 1600 x 1200 as JPEG (the photo resized and
# shifted, a little sensor noise, 4:2:0 at quality 90, as a camera saves them) into
# OUTDIR/camera, and 96 pictures of 2400 x 1800 as 16-bit PNG (about 18 MB each) into
# OUTDIR/big16. Deterministic: the same ImageMagick gives the same files; a file already
# there is kept.
#   make_maker_corpus.sh CORPUS_PHOTO_DIR OUTDIR
set -euo pipefail
photos_dir=$1
out=$2
mkdir -p "$out/camera" "$out/big16"
photos=(kodim02 kodim07 kodim17 kodim23)

one() {  # one N: both pictures of number N
  local i=$1 photo x y name
  photo=$photos_dir/${photos[$(( (i - 1) % 4 ))]}.png
  x=$(( (i * 37) % 400 )) y=$(( (i * 53) % 300 ))
  name=$(printf '%02d' "$i")
  if [ ! -f "$out/camera/p$name.jpg" ]; then
    convert "$photo" -resize '1600x1200^' -gravity center -extent 1600x1200 -roll "+$x+$y" \
      -seed "$i" -attenuate 0.4 +noise Gaussian -sampling-factor 2x2 -quality 90 -strip \
      "$out/camera/p$name.tmp.jpg"
    mv "$out/camera/p$name.tmp.jpg" "$out/camera/p$name.jpg"
  fi
  if [ ! -f "$out/big16/b$name.png" ]; then
    convert "$photo" -resize '2400x1800!' -roll "+$x+$y" -depth 16 -blur 0x1.5 -strip \
      -define png:exclude-chunks=date,time "$out/big16/b$name.tmp.png"
    mv "$out/big16/b$name.tmp.png" "$out/big16/b$name.png"
  fi
}
export -f one
export photos_dir out
export photos_list="${photos[*]}"
# Each picture takes about a second; they are independent.
seq 1 96 | xargs -P "$(nproc)" -I{} bash -c 'photos=($photos_list); one {}'
