#!/usr/bin/env bash
# How the media tests' clips were made (they are kept in the repository, so the tests need no
# ffmpeg): two short tones as MP3 and two tiny MJPEG videos as AVI, real clips that Wine's
# player can open and render.
#   tests/media/clips/make-clips.sh [folder]
set -euo pipefail
out=${1:-$(dirname "$0")}
ff() { ffmpeg -loglevel error -y "$@"; }
ff -f lavfi -i "sine=frequency=440:duration=0.4" -ac 1 -ar 22050 -b:a 32k "$out/tone440.mp3"
ff -f lavfi -i "sine=frequency=660:duration=0.4" -ac 1 -ar 22050 -b:a 32k "$out/tone660.mp3"
ff -f lavfi -i "testsrc=size=64x48:rate=10:duration=0.4" -c:v mjpeg -q:v 10 -an "$out/bars.avi"
ff -f lavfi -i "color=c=blue:size=64x48:rate=10:duration=0.4" -c:v mjpeg -q:v 10 -an "$out/blue.avi"
