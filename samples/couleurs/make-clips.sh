#!/usr/bin/env bash
# Films the clips of the colours quiz into OUTDIR: two seconds of a colour or a test
# pattern with a tone, 160 x 120, Motion JPEG video and MP3 sound in AVI.
#   make-clips.sh OUTDIR
set -euo pipefail
out=$1
mkdir -p "$out"
film() {  # film NAME VIDEO-SOURCE TONE-HZ
  local source=$2
  case $source in *=*) source="$source:" ;; *) source="$source=" ;; esac
  ffmpeg -nostdin -loglevel error -y \
         -f lavfi -i "${source}size=160x120:rate=10:duration=2" \
         -f lavfi -i "sine=frequency=$3:duration=2:sample_rate=22050" \
         -c:v mjpeg -q:v 6 -pix_fmt yuvj420p -c:a libmp3lame -b:a 32k -ac 1 \
         -fflags +bitexact -flags:v +bitexact -flags:a +bitexact "$out/$1.avi"
}
film rouge  "color=c=red"    440
film bleu   "color=c=blue"   523
film vert   "color=c=green"  659
film mire   "testsrc"        784
