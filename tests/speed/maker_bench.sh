#!/usr/bin/env bash
# The builder on large inputs, under Wine: the size of a quiz of 96 camera photographs, and
# the builder's peak memory on 96 pictures of 2400 x 1800 in 16-bit PNG (about 18 MB each),
# fitted and with --keep-originals (refused beyond 100 MB; 5 of them, 88 MB, within it). The
# pictures are made in the build tree by make_maker_corpus.sh. The peak is the most memory
# the builder's process had resident (VmHWM of /proc, Wine's own part included), read while
# it runs.
#   maker_bench.sh BUILD_ROOT
# Needs the win32 tree built (lumio.exe, lumio-maker.exe) and a running Wine session
# (scripts/bench starts one). Not a test.
set -euo pipefail
root=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")/../.." && pwd)
corpus=${LUMIO_CORPUS_DIR:-$(sed -n 's/^LUMIO_BENCH_CORPUS:PATH=//p' "$root/win32/CMakeCache.txt")}
[ -d "$corpus/photo" ] || { echo "maker benchmark: no photo/ folder in the benchmark corpus '$corpus'" >&2; exit 1; }
maker_exe=$root/win32/tools/maker/lumio-maker.exe
player_exe=$root/win32/ui/lumio.exe
for f in "$maker_exe" "$player_exe"; do
  [ -f "$f" ] || { echo "maker benchmark: $f is missing (build the win32 tree)" >&2; exit 1; }
done
work=$root/maker-bench
pictures=$root/maker-corpus
mkdir -p "$work"
"$here/tests/speed/make_maker_corpus.sh" "$corpus/photo" "$pictures"

write_source() {  # write_source NAME PATTERN [COUNT]: COUNT questions (96), picture i from printf PATTERN i
  local name=$1 pattern=$2 count=${3:-96} i
  mkdir -p "$work/$name"
  {
    printf '[quiz]\ntitle = "Builder %s"\nauthor = "bench"\nkind = "picture"\n' "$name"
    for i in $(seq 1 "$count"); do
      printf '\n[[question]]\nanswer = "P%d"\npicture = "%s"\n' "$i" "$(printf "$pattern" "$i")"
    done
  } >"$work/$name/quiz.toml"
}
write_source camera "$pictures/camera/p%02d.jpg"
write_source big16 "$pictures/big16/b%02d.png"
write_source big16x5 "$pictures/big16/b%02d.png" 5  # 88 MB: within what --keep-originals holds

# build NAME OUT [options]: one build; prints "status seconds peak-MB"
build() {
  local name=$1 out=$2 pid peak=0 kb t0 t1 status p
  shift 2
  rm -f "$work/$name/$out"
  t0=$(date +%s%N)
  wine "$maker_exe" build "$work/$name/quiz.toml" -o "$work/$name/$out" --player "$player_exe" -q "$@" \
    </dev/null >"$work/$name/$out.log" 2>&1 &
  pid=$!
  # The Windows process is the wine process itself or one it started: take the largest.
  while kill -0 "$pid" 2>/dev/null; do
    for p in $pid $(pgrep -P "$pid" 2>/dev/null); do
      kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$p/status" 2>/dev/null || true)
      [ -n "$kb" ] && [ "$kb" -gt "$peak" ] && peak=$kb
    done
    sleep 0.02
  done
  status=0
  wait "$pid" || status=$?
  t1=$(date +%s%N)
  echo "$status $(( (t1 - t0) / 1000000 )) $(( peak / 1024 ))"
}

size_kb() { [ -f "$1" ] && echo $(( $(stat -c %s "$1") / 1024 )) || echo -; }
sum_mb() { du -cm "$@" | tail -1 | cut -f1; }

echo "== the builder on large inputs (under Wine)"
printf '  %-26s %7s %8s %9s %10s\n' build status "time s" "peak MB" "quiz KB"
row() {  # row LABEL NAME OUT [options]
  local label=$1 name=$2 out=$3 status ms peak
  shift 3
  read -r status ms peak <<<"$(build "$name" "$out" "$@")"
  printf '  %-26s %7s %8s %9s %10s\n' "$label" "$status" "$(awk -v m="$ms" 'BEGIN { printf "%.1f", m / 1000 }')" \
    "$peak" "$(size_kb "$work/$name/$out")"
  [ "$status" = 0 ] || sed 's/^/    /' "$work/$name/$out.log" | head -5
}
row "camera 1600x1200, fitted" camera quiz.exe
row "camera, fitted, again" camera again.exe
row "big16 2400x1800, fitted" big16 quiz.exe
row "big16, --keep-originals" big16 kept.exe --keep-originals
row "big16 x 5, --keep-originals" big16x5 kept.exe --keep-originals
echo "  (the 96 camera photographs: $(sum_mb "$pictures"/camera/*.jpg) MB; the 96 big16 pictures: $(sum_mb "$pictures"/big16/*.png) MB)"
if cmp -s "$work/camera/quiz.exe" "$work/camera/again.exe"; then
  echo "  the two builds of the camera quiz are identical, byte for byte"
else
  echo "  the two builds of the camera quiz DIFFER"
fi
