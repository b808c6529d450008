#!/usr/bin/env bash
# Makes the benchmark's third and fourth groups of pictures into OUTDIR: screens/,
# screenshot-like and diagram-like (UI boxes, text, charts; large flat areas and long
# matches), and rgba/, large 8-bit RGBA pictures (desktops with windows over a wallpaper,
# plots with alpha), each with every row filter None or with Up and Paeth rows
# (write_rgba_png.py chooses the filters). Deterministic: the same ImageMagick, fonts and zlib
# give the same files; a file already there is kept.
#   make_screens_corpus.sh OUTDIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$1/screens
rgba=$1/rgba
mkdir -p "$out" "$rgba"
font=DejaVu-Sans
png=(-depth 8 -strip -define png:exclude-chunks=date,time)

make() {  # make NAME ARGS... : convert ARGS... into NAME.png unless it exists
  local name=$1
  shift
  [ -f "$out/$name.png" ] && return 0
  convert "$@" "${png[@]}" "$out/$name.tmp.png"
  mv "$out/$name.tmp.png" "$out/$name.png"
}

# A window of an application: title bar, menu, a side list, buttons and lines of text.
window_draw() {  # window_draw W H
  local w=$1 h=$2 d="" i y
  d+="fill #2b579a rectangle 0,0 $w,32 "
  d+="fill #f3f3f3 rectangle 0,32 $w,58 "
  d+="fill #e8e8e8 rectangle 0,58 220,$h "
  for i in $(seq 0 13); do
    y=$(( 70 + i * 30 ))
    d+="fill $([ $((i % 5)) = 2 ] && echo '#cce4f7' || echo '#e8e8e8') rectangle 8,$y 212,$(( y + 24 )) "
  done
  for i in $(seq 0 3); do
    d+="fill #fdfdfd stroke #adadad rectangle $(( 240 + i * 130 )),70 $(( 350 + i * 130 )),100 stroke none "
  done
  d+="fill white stroke #c0c0c0 rectangle 240,120 $(( w - 20 )),$(( h - 60 )) stroke none "
  d+="fill #f0f0f0 rectangle 0,$(( h - 24 )) $w,$h "
  echo "$d"
}

window_text() {  # window_text W H : -annotate arguments for the window's texts
  local w=$1 h=$2 i
  local args=(-fill white -pointsize 15 -annotate +12+22 "Lumio - rapport trimestriel.docx")
  args+=(-fill black -pointsize 13)
  local x=10 word
  for word in Fichier Edition Affichage Insertion Format Outils Aide; do
    args+=(-annotate "+$x+50" "$word")
    x=$(( x + ${#word} * 9 + 18 ))
  done
  for i in $(seq 0 13); do args+=(-annotate "+16+$(( 88 + i * 30 ))" "Dossier $(( i + 1 )) - projets"); done
  for i in $(seq 0 3); do args+=(-annotate "+$(( 256 + i * 130 ))+90" "Bouton $(( i + 1 ))"); done
  for i in $(seq 0 $(( (h - 220) / 18 ))); do
    args+=(-annotate "+256+$(( 145 + i * 18 ))" \
      "Ligne $i : le trimestre montre une hausse de $(( (i * 37) % 90 + 3 )) %% des ventes, contre $(( (i * 13) % 40 )) %% l'an dernier.")
  done
  args+=(-annotate "+8+$(( h - 7 ))" "Pret   |   Page 1 sur 3   |   Francais (France)")
  printf '%s\0' "${args[@]}"
}

window() {  # window NAME W H EXTRA-CONVERT-ARGS...
  local name=$1 w=$2 h=$3
  shift 3
  local text=()
  mapfile -d '' text < <(window_text "$w" "$h")
  make "$name" -size "${w}x${h}" xc:white -font "$font" -draw "$(window_draw "$w" "$h")" "${text[@]}" "$@"
}

# A bar chart with axes, grid lines, labels and a legend.
bar_chart() {  # bar_chart W H
  local w=$1 h=$2 d="stroke #dddddd " i x bh
  for i in $(seq 0 10); do d+="line 60,$(( h - 50 - i * (h - 100) / 10 )) $(( w - 20 )),$(( h - 50 - i * (h - 100) / 10 )) "; done
  d+="stroke black line 60,40 60,$(( h - 50 )) line 60,$(( h - 50 )) $(( w - 20 )),$(( h - 50 )) stroke none "
  local colours=('#4472c4' '#ed7d31' '#a5a5a5' '#ffc000')
  for i in $(seq 0 23); do
    x=$(( 70 + i * (w - 100) / 24 ))
    bh=$(( ((i * 53) % 17 + 3) * (h - 120) / 20 ))
    d+="fill ${colours[$((i % 4))]} rectangle $x,$(( h - 50 - bh )) $(( x + (w - 100) / 24 - 6 )),$(( h - 51 )) "
  done
  echo "$d"
}

# A diagram: boxes with rounded corners joined by lines, each box labelled.
diagram() {  # diagram W H
  local w=$1 h=$2 d="" i j x y
  for i in $(seq 0 4); do
    for j in $(seq 0 3); do
      x=$(( 40 + i * (w - 80) / 5 )) y=$(( 40 + j * (h - 80) / 4 ))
      d+="fill #dae8fc stroke #6c8ebf stroke-width 2 roundrectangle $x,$y $(( x + 180 )),$(( y + 70 )) 12,12 "
      [ "$i" -lt 4 ] && d+="stroke #555555 line $(( x + 180 )),$(( y + 35 )) $(( x + (w - 80) / 5 )),$(( y + 35 )) "
      [ "$j" -lt 3 ] && [ $(( (i + j) % 2 )) = 0 ] && d+="stroke #555555 line $(( x + 90 )),$(( y + 70 )) $(( x + 90 )),$(( y + (h - 80) / 4 )) "
      d+="stroke none "
    done
  done
  echo "$d"
}

diagram_text() {  # diagram_text W H
  local w=$1 h=$2 i j
  local args=(-fill black -pointsize 16)
  for i in $(seq 0 4); do
    for j in $(seq 0 3); do
      args+=(-annotate "+$(( 60 + i * (w - 80) / 5 ))+$(( 82 + j * (h - 80) / 4 ))" "Etape $(( j * 5 + i + 1 ))")
    done
  done
  printf '%s\0' "${args[@]}"
}

labels=()
mapfile -d '' labels < <(printf '%s\0' -fill black -pointsize 14 -annotate +10+24 "Ventes par mois (milliers)")

window s01-window-rgb 1280 800 -define png:format=png24
window s02-window-rgba 1280 800 -alpha set -channel A -fx "(i<6||j<6||i>w-7||j>h-7)?0:1" +channel -define png:format=png32
window s03-window-palette-adam7 1024 768 -colors 64 -interlace PNG -define png:format=png8
make s04-bars-palette -size 1024x640 xc:white -font "$font" -draw "$(bar_chart 1024 640)" "${labels[@]}" -define png:format=png8
make s05-bars-rgb-adam7 -size 1600x900 xc:white -font "$font" -draw "$(bar_chart 1600 900)" "${labels[@]}" -interlace PNG -define png:format=png24
mapfile -d '' dtext < <(diagram_text 1600 1000)
make s06-diagram-rgb -size 1600x1000 xc:white -font "$font" -draw "$(diagram 1600 1000)" "${dtext[@]}" -define png:format=png24
make s07-diagram-rgba -size 1600x1000 xc:none -font "$font" -draw "$(diagram 1600 1000)" "${dtext[@]}" -define png:format=png32
make s08-diagram-palette-adam7 -size 1600x1000 xc:white -font "$font" -draw "$(diagram 1600 1000)" "${dtext[@]}" -interlace PNG -define png:format=png8
mapfile -d '' dtext < <(diagram_text 1920 1080)
make s09-dashboard-rgba-adam7 -size 1920x1080 xc:"#1e1e1e" -font "$font" -draw "$(diagram 1920 1080)" "${dtext[@]}" \
  -alpha set -channel A -fx "j<40?0.5:1" +channel -interlace PNG -define png:format=png32
window s10-window-grey 1200 1600 -colorspace Gray -type Grayscale
make s11-pie-rgba -size 640x640 xc:none -fill "#4472c4" -draw "circle 320,320 320,40" -fill "#ed7d31" \
  -draw "path 'M 320,320 L 320,40 A 280,280 0 0,1 600,320 Z'" -fill "#ffc000" \
  -draw "path 'M 320,320 L 600,320 A 280,280 0 0,1 122,518 Z'" -define png:format=png32
window s12-window-small-rgb 640 480 -define png:format=png24

# ---- rgba/: large RGBA pictures, row filters chosen by write_rgba_png.py --------------------

make_rgba() {  # make_rgba NAME W H none|up-paeth ARGS... : RGBA pixels of convert ARGS...
  local name=$1 w=$2 h=$3 filters=$4
  shift 4
  [ -f "$rgba/$name.png" ] && return 0
  convert "$@" -alpha set -depth 8 "rgba:$rgba/$name.raw"
  python3 "$here/write_rgba_png.py" "$rgba/$name.raw" "$w" "$h" "$filters" "$rgba/$name.tmp.png"
  rm "$rgba/$name.raw"
  mv "$rgba/$name.tmp.png" "$rgba/$name.png"
}

# A desktop: a photo-like wallpaper, two application windows, icons and a taskbar; opaque,
# as a screenshot saved with its alpha channel is.
desktop() {  # desktop W H SEED : convert arguments
  local w=$1 h=$2 seed=$3 ww=$(( $1 * 2 / 3 )) wh=$(( $2 * 2 / 3 )) i d=""
  local text=()
  mapfile -d '' text < <(window_text "$ww" "$wh")
  for i in $(seq 0 5); do
    d+="fill #f0c040 roundrectangle 24,$(( 24 + i * 96 )) 72,$(( 72 + i * 96 )) 6,6 "
  done
  d+="fill #202020 rectangle 0,$(( h - 40 )) $w,$h fill #3a78d8 rectangle 0,$(( h - 40 )) 48,$h "
  printf '%s\0' -seed "$seed" -size "${w}x${h}" plasma:steelblue-navy -blur 0x2 -font "$font" \
    \( -size "${ww}x${wh}" xc:white -draw "$(window_draw "$ww" "$wh")" "${text[@]}" \) \
    -geometry "+$(( w / 8 ))+$(( h / 12 ))" -composite \
    \( -size "$(( ww / 2 ))x$(( wh / 2 ))" xc:white -draw "$(window_draw "$(( ww / 2 ))" "$(( wh / 2 ))")" \) \
    -geometry "+$(( w / 2 ))+$(( h / 2 ))" -composite -draw "$d"
}

# A plot on a transparent ground: grid lines, three curves with the area under each filled
# half transparent, anti-aliased edges (every alpha value between 0 and 255 occurs).
plot() {  # plot W H : convert arguments
  local w=$1 h=$2 k d="stroke rgba(0,0,0,0.25) "
  for k in $(seq 0 10); do
    d+="line 80,$(( 40 + k * (h - 120) / 10 )) $(( w - 40 )),$(( 40 + k * (h - 120) / 10 )) "
    d+="line $(( 80 + k * (w - 120) / 10 )),40 $(( 80 + k * (w - 120) / 10 )),$(( h - 80 )) "
  done
  local colours=('68,114,196' '237,125,49' '112,173,71')
  for k in 0 1 2; do
    local points
    points=$(awk -v w="$w" -v h="$h" -v k="$k" 'BEGIN {
      for (x = 80; x <= w - 40; x += 6)
        printf "%d,%d ", x, (h - 80) - (h - 160) * (0.3 + 0.22 * k + 0.15 * sin(x / (90 + 40 * k)) * cos(x / 333))
    }')
    d+="stroke none fill rgba(${colours[$k]},0.35) polygon 80,$(( h - 80 )) $points $(( w - 40 )),$(( h - 80 )) "
    d+="fill none stroke rgba(${colours[$k]},1) stroke-width 4 path 'M $points' "
  done
  printf '%s\0' -size "${w}x${h}" xc:none -draw "$d"
}

args=()
mapfile -d '' args < <(desktop 1620 1222 21)
make_rgba r01-desktop-none 1620 1222 none "${args[@]}"
make_rgba r02-desktop-up-paeth 1620 1222 up-paeth "${args[@]}"
mapfile -d '' args < <(plot 2100 2100)
make_rgba r03-plot-alpha-up-paeth 2100 2100 up-paeth "${args[@]}"
make_rgba r04-plot-alpha-none 2100 2100 none "${args[@]}"
mapfile -d '' args < <(desktop 3023 1341 22)
make_rgba r05-desktop-wide-up-paeth 3023 1341 up-paeth "${args[@]}"
