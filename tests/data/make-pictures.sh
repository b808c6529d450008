#!/usr/bin/env bash
# Makes the larger test pictures (beyond the PngSuite's 32 x 32) with ImageMagick's built-in
# generators, fixed seeds: every colour type the player meets, Adam7, 16-bit samples, stored
# blocks, incompressible noise and wide flat areas, at sizes a sanitized test reads quickly.
#   tests/data/make-pictures.sh OUTPUT_DIR
set -euo pipefail
out=$1
mkdir -p "$out"
cd "$out"
c() { convert "$@"; }
c -seed 1 -size 260x260 plasma:fractal -strip PNG24:p01_plasma_260x260_rgb8.png
c logo: -resize 320x240 -strip PNG8:p02_logo_320x240_pal8.png
c -seed 2 -size 320x240 plasma:fractal \( -size 320x240 gradient: \) -alpha off \
  -compose CopyOpacity -composite -strip PNG32:p03_plasma_320x240_rgba8.png
c -seed 3 -size 320x240 plasma:fractal -interlace PNG -strip PNG24:p04_plasma_320x240_rgb8_adam7.png
c -seed 4 -size 320x240 xc: +noise Random -strip PNG24:p05_noise_320x240_rgb8.png
c -seed 5 -size 400x300 gradient: +noise Gaussian -colorspace Gray -depth 8 \
  -define png:color-type=0 -strip p06_gradient_400x300_grey8.png
c -seed 6 -size 256x192 plasma:fractal -depth 16 -strip PNG48:p07_plasma_256x192_rgb16.png
c -seed 7 -size 256x192 plasma:fractal -define png:compression-level=0 -strip \
  PNG24:p08_plasma_256x192_rgb8_stored.png
c logo: -scale 200% -strip PNG24:p09_logo_1280x960_rgb8.png
c -seed 8 -size 300x200 plasma:fractal \( -size 300x200 radial-gradient: \) -alpha off \
  -compose CopyOpacity -composite -interlace PNG -strip PNG32:p10_plasma_300x200_rgba8_adam7.png
c -seed 9 -size 333x111 plasma:fractal -define png:compression-filter=4 -strip \
  PNG24:p11_plasma_333x111_rgb8_paeth.png
c -seed 10 -size 200x150 gradient:black-white -colorspace Gray -depth 16 \
  -define png:color-type=0 -strip p12_gradient_200x150_grey16.png
c -seed 11 -size 240x160 plasma:fractal -colorspace Gray -alpha set -channel A -evaluate set 60% \
  +channel -define png:color-type=4 -depth 8 -strip p13_plasma_240x160_greyalpha8.png
