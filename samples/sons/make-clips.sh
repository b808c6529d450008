#!/usr/bin/env bash
# Speaks the words of the sound quiz into OUTDIR as MP3 clips (espeak-ng, then lame).
#   make-clips.sh OUTDIR
set -euo pipefail
out=$1
mkdir -p "$out"
say() {  # say NAME TEXT
  espeak-ng -v fr -s 130 -w "$out/$1.wav" "$2"
  lame --quiet -m m -b 32 "$out/$1.wav" "$out/$1.mp3"
  rm -f "$out/$1.wav"
}
say soleil   "soleil"
say montagne "montagne"
say fromage  "fromage"
say chateau  "château"
say riviere  "rivière"
