#!/usr/bin/env bash
# Start-up benchmark of the player: one 96-question picture quiz built twice, once with JPEG
# pictures (IMG resources, the platform's picture service) and once with the same pictures
# as PNG (RCDATA resources, our decoder), each started several times under Wine on the
# private display and timed from the process start to its main window being visible.
# Prints the median of each and their ratio.
#   startup_bench.sh BUILD_ROOT [RUNS]
# Needs the win32 tree built (lumio.exe, lumio-maker.exe) and a running Wine session
# (scripts/bench starts one). Not a test: the times depend on the machine's load.
set -euo pipefail
root=$(cd "$1" && pwd)
runs=${2:-7}
here=$(cd "$(dirname "$0")/../.." && pwd)
corpus=${LUMIO_CORPUS_DIR:-$(sed -n 's/^LUMIO_BENCH_CORPUS:PATH=//p' "$root/win32/CMakeCache.txt")}
[ -d "$corpus/photo" ] || { echo "startup benchmark: no photo/ folder in the benchmark corpus '$corpus' (cmake -DLUMIO_BENCH_CORPUS=DIR)" >&2; exit 1; }
work=$root/startup-bench
maker_exe=$root/win32/tools/maker/lumio-maker.exe
player_exe=$root/win32/ui/lumio.exe
for f in "$maker_exe" "$player_exe"; do
  [ -f "$f" ] || { echo "startup benchmark: $f is missing (build the win32 tree)" >&2; exit 1; }
done
mkdir -p "$work/jpeg" "$work/png"

# 96 photographic pictures of 320 x 240: crops of the corpus's four photos.
photos=(kodim02 kodim07 kodim17 kodim23)
if [ ! -f "$work/png/p96.png" ]; then
  for i in $(seq 1 96); do
    k=$(( (i - 1) / 4 ))
    photo=${photos[$(( (i - 1) % 4 ))]}
    x=$(( (k % 6) * 32 )) y=$(( (k / 6) * 32 ))
    convert "$corpus/photo/$photo.png" -crop "320x240+$x+$y" +repage -strip \
      \( +clone -quality 85 -write "$work/jpeg/p$i.jpg" +delete \) \
      -define png:exclude-chunks=date,time "$work/png/p$i.png"
  done
fi

write_source() {  # write_source KIND EXT
  local kind=$1 ext=$2 i
  {
    printf '[quiz]\ntitle = "Start-up %s"\nauthor = "bench"\n' "$kind"
    printf 'description = "96 pictures"\nkind = "picture"\n'
    for i in $(seq 1 96); do
      printf '\n[[question]]\nanswer = "P%d"\npicture = "p%d.%s"\n' "$i" "$i" "$ext"
    done
  } > "$work/$kind/quiz.toml"
}
write_source jpeg jpg
write_source png png
for kind in jpeg png; do
  LUMIO_MAKER_EXE=$maker_exe "$here/tools/lumio-maker" build "$work/$kind/quiz.toml" \
    -o "$work/$kind/startup-$kind.exe" --player "$player_exe" >/dev/null
done

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# One start: the time until the main window (its title is the quiz title) is visible.
start_once() {  # start_once KIND -> ms
  local kind=$1 t0 t1 pid
  cd "$work/$kind"
  rm -f "startup-$kind.txt"
  t0=$(now_ms)
  wine "startup-$kind.exe" </dev/null >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name "^Start-up $kind\$" >/dev/null 2>&1; do
    if [ $(( $(now_ms) - t0 )) -gt 60000 ]; then
      echo "startup benchmark: no window for $kind after 60 s" >&2
      return 1
    fi
    sleep 0.005
  done
  t1=$(now_ms)
  wine taskkill /F /IM "startup-$kind.exe" >/dev/null 2>&1 || true
  wait "$pid" 2>/dev/null || true
  echo $(( t1 - t0 ))
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

start_once jpeg >/dev/null  # warm the file cache and Wine's DLLs once
start_once png >/dev/null
jpeg_times=() png_times=()
for r in $(seq 1 "$runs"); do
  jpeg_times+=("$(start_once jpeg)")
  png_times+=("$(start_once png)")
done
jm=$(median "${jpeg_times[@]}")
pm=$(median "${png_times[@]}")
echo "Start-up to main window shown, 96-picture quiz, $runs runs each (ms): "
echo "  JPEG under IMG (platform):  ${jpeg_times[*]}  median $jm"
echo "  PNG under RCDATA (ours):    ${png_times[*]}  median $pm"
awk -v j="$jm" -v p="$pm" 'BEGIN { printf "  ratio JPEG / PNG median: %.2f (above 1.00: the PNG route opens faster)\n", j / p }'
