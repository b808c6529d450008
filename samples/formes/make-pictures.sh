#!/usr/bin/env bash
# Draws the pictures of the shapes quiz into OUTDIR: a shape per question (some JPEG, some
# PNG) and its solved picture (the same shape framed in green, the other format).
#   make-pictures.sh OUTDIR
set -euo pipefail
out=$1
mkdir -p "$out"
# No dates or other text chunks in the PNG files: the same drawing gives the same bytes.
png_opts=(-strip -depth 8 -define png:exclude-chunks=date,time)

draw() {  # draw NAME COLOUR DRAW-COMMAND QUESTION-EXT SOLVED-EXT
  local name=$1 colour=$2 shape=$3 ext=$4 solved_ext=$5
  local opts=() solved_opts=()
  [ "$ext" = png ] && opts=("${png_opts[@]}") || opts=(-strip -quality 85)
  [ "$solved_ext" = png ] && solved_opts=("${png_opts[@]}") || solved_opts=(-strip -quality 85)
  convert -size 320x240 xc:white -fill "$colour" -stroke black -strokewidth 3 -draw "$shape" \
          "${opts[@]}" "$out/$name.$ext"
  convert -size 296x216 xc:white -fill "$colour" -stroke black -strokewidth 3 \
          -draw "$shape" -bordercolor "#2e8b57" -border 12 "${solved_opts[@]}" "$out/$name-solved.$solved_ext"
}

draw cercle    red     "circle 160,120 160,40"                jpg png
draw carre     blue    "rectangle 90,50 230,190"              png jpg
draw triangle  green   "polygon 160,30 260,210 60,210"        jpg jpg
draw etoile    yellow  "polygon 160,20 185,95 265,95 200,140 225,215 160,170 95,215 120,140 55,95 135,95" png png
draw rectangle purple  "rectangle 40,80 280,160"              jpg png
draw ovale     black   "ellipse 160,120 120,60 0,360"         png jpg
