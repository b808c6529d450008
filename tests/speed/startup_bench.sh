#!/usr/bin/env bash
# Start-up benchmark of the player, taken apart. Quizzes of 96 questions, each started
# several times under Wine on the private display and timed from the process start to its
# main window being visible (medians):
#   text            a text quiz
#   png320-kept     96 photos of 320 x 240 as PNG, built with --keep-originals: the player
#                   decodes and fits each at start-up (its own path)
#   png320          the same pictures built by default: fitted by the builder, stored in the
#                   form that suits them (these photos as JPEG, through the picture service)
#   png260          pictures made at 260 x 195 beforehand (already fitting: kept as given)
#   jpeg320-kept    the photos as JPEG (the platform's picture service), kept
#   jpeg320         the same JPEGs built by default (fitted, stored as JPEG again)
#   big             96 photos of 1536 x 1024 as PNG, built by default
# The player's start-up trace (LUMIO_STARTUP_TRACE) splits each start into Wine's own start
# (process start to the player's first instruction of its own), loading the quiz, the main
# window and header, the pane's controls, decoding and fitting of the pictures, and the
# time until the window is visible; it also gives the peak working set.
#   startup_bench.sh BUILD_ROOT [RUNS]
# Needs the win32 tree built (lumio.exe, lumio-maker.exe) and a running Wine session
# (scripts/bench starts one). Not a test: the times depend on the machine's load.
set -euo pipefail
root=$(cd "$1" && pwd)
runs=${2:-7}
here=$(cd "$(dirname "$0")/../.." && pwd)
corpus=${LUMIO_CORPUS_DIR:-$(sed -n 's/^LUMIO_BENCH_CORPUS:PATH=//p' "$root/win32/CMakeCache.txt")}
[ -d "$corpus/photo" ] || { echo "startup benchmark: no photo/ folder in the benchmark corpus '$corpus' (cmake -DLUMIO_BENCH_CORPUS=DIR)" >&2; exit 1; }
pin=()
[ -n "${LUMIO_BENCH_CPU:-}" ] && pin=(taskset -c "$LUMIO_BENCH_CPU")
work=$root/startup-bench
maker_exe=$root/win32/tools/maker/lumio-maker.exe
player_exe=$root/win32/ui/lumio.exe
for f in "$maker_exe" "$player_exe"; do
  [ -f "$f" ] || { echo "startup benchmark: $f is missing (build the win32 tree)" >&2; exit 1; }
done
mkdir -p "$work/media"

# 96 photographic pictures: crops of the corpus's four photos, at 320 x 240 (PNG and JPEG),
# the same at 260 x 195, and 1536 x 1024 (the photo doubled).
photos=(kodim02 kodim07 kodim17 kodim23)
if [ ! -f "$work/media/big96.png" ]; then
  for i in $(seq 1 96); do
    k=$(( (i - 1) / 4 ))
    photo=${photos[$(( (i - 1) % 4 ))]}
    x=$(( (k % 6) * 32 )) y=$(( (k / 6) * 32 ))
    convert "$corpus/photo/$photo.png" -crop "320x240+$x+$y" +repage -strip \
      \( +clone -quality 85 -write "$work/media/p$i.jpg" +delete \) \
      \( +clone -resize 260x195 -define png:exclude-chunks=date,time -write "$work/media/s$i.png" +delete \) \
      -define png:exclude-chunks=date,time "$work/media/p$i.png"
    convert "$corpus/photo/$photo.png" -resize 1536x1024! -roll "+$x+$y" -strip \
      -define png:exclude-chunks=date,time "$work/media/big$i.png"
  done
fi

write_source() {  # write_source NAME KIND PICTURE-PATTERN (a printf pattern of the number)
  local name=$1 kind=$2 pattern=$3 i
  mkdir -p "$work/$name"
  {
    printf '[quiz]\ntitle = "Start-up %s"\nauthor = "bench"\n' "$name"
    printf 'description = "96 questions"\nkind = "%s"\n' "$kind"
    for i in $(seq 1 96); do
      if [ "$kind" = text ]; then
        printf '\n[[question]]\nprompt = "Question %d : quelle est la capitale du pays %d ?"\nanswer = "R%d"\n' "$i" "$i" "$i"
      else
        printf '\n[[question]]\nanswer = "P%d"\npicture = "../media/%s"\n' "$i" "$(printf "$pattern" "$i")"
      fi
    done
  } > "$work/$name/quiz.toml"
}

build() {  # build NAME [maker options]
  local name=$1
  shift
  # The builder's notes on these plain quizzes (short answers, no codes) go to a log, shown
  # only when the build fails.
  LUMIO_MAKER_EXE=$maker_exe "$here/tools/lumio-maker" build "$work/$name/quiz.toml" \
    -o "$work/$name/startup-$name.exe" --player "$player_exe" "$@" >"$work/$name/build.log" 2>&1 ||
    { cat "$work/$name/build.log" >&2; return 1; }
}

quizzes=(text png320-kept png320 png260 jpeg320-kept jpeg320 big)
write_source text text ''
write_source png320-kept picture 'p%d.png'
write_source png320 picture 'p%d.png'
write_source png260 picture 's%d.png'
write_source jpeg320-kept picture 'p%d.jpg'
write_source jpeg320 picture 'p%d.jpg'
write_source big picture 'big%d.png'
for q in "${quizzes[@]}"; do
  case $q in *-kept) build "$q" --keep-originals ;; *) build "$q" ;; esac
done

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# One start: the start-up trace of the run, with two lines added: "t0" (before Wine is
# started) and "visible" (the main window seen on the display), both in epoch ms.
start_once() {  # start_once NAME -> prints the trace
  local name=$1 t0 t1 pid trace
  trace=$work/$name/trace.txt
  cd "$work/$name"
  rm -f "startup-$name.txt" "$trace"
  t0=$(date +%s%N)
  LUMIO_STARTUP_TRACE="$trace" "${pin[@]}" wine "startup-$name.exe" </dev/null >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name "^Start-up $name\$" >/dev/null 2>&1; do
    if [ $(( $(now_ms) - t0 / 1000000 )) -gt 120000 ]; then
      echo "startup benchmark: no window for $name after 120 s" >&2
      return 1
    fi
    sleep 0.005
  done
  t1=$(date +%s%N)
  wine taskkill /F /IM "startup-$name.exe" >/dev/null 2>&1 || true
  wait "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do grep -q peak-working-set "$trace" 2>/dev/null && break; sleep 0.02; done
  awk -v t0="$t0" -v t1="$t1" 'BEGIN { printf "t0 %.3f\nvisible %.3f\n", t0 / 1e6, t1 / 1e6 } { print }' "$trace"
}

# One run's parts, in ms: total wine loading window+header pane-controls decode fit show peak-MB
parts() {
  awk '
    $1 == "t0" { t0 = $2 } $1 == "visible" { vis = $2 }
    $1 == "step" { s[$2] = $3 }
    $1 == "span" { span[$2] = $3 }
    $1 == "peak-working-set-mb" { peak = $2 }
    END {
      pane = s["pane"] - s["header"]
      printf "%.0f %.0f %.0f %.0f %.0f %.0f %.0f %.0f %.1f\n", vis - t0, s["start"] - t0, s["media"] - s["start"],
        s["header"] - s["media"], pane - span["decode"] - span["fit"], span["decode"], span["fit"],
        vis - s["pane"], peak
    }'
}

median_columns() {  # rows of numbers on stdin -> the median of each column
  awk '{ for (i = 1; i <= NF; ++i) v[i, NR] = $i; n = NF } END {
    for (i = 1; i <= n; ++i) {
      delete c; for (r = 1; r <= NR; ++r) c[r] = v[i, r]
      # insertion sort: NR is small
      for (a = 2; a <= NR; ++a) { x = c[a]; b = a - 1; while (b >= 1 && c[b] > x) { c[b + 1] = c[b]; --b } c[b + 1] = x }
      printf "%s%s", (i > 1 ? " " : ""), c[int((NR + 1) / 2)]
    }
    printf "\n" }'
}

for q in "${quizzes[@]}"; do start_once "$q" >/dev/null; done  # warm the file cache and Wine's DLLs once
# Round robin over the quizzes, so that a busy moment of the machine falls on all of them.
declare -A rows results fastest
for r in $(seq 1 "$runs"); do
  for q in "${quizzes[@]}"; do rows[$q]+="$(start_once "$q" | parts)"$'\n'; done
done
for q in "${quizzes[@]}"; do
  results[$q]=$(printf '%s' "${rows[$q]}" | median_columns)
  # The fastest start too: on a busy machine a start is only ever slowed, never sped up, so
  # the fastest of each quiz is the nearest to what it costs by itself.
  fastest[$q]=$(printf '%s' "${rows[$q]}" | awk 'NR == 1 || $1 < m { m = $1 } END { print m }')
  totals=$(printf '%s' "${rows[$q]}" | awk '{ printf "%s ", $1 }')
  echo "  $q: $totals(ms, $runs runs)"
done

quiz_kb() { echo $(( $(stat -c %s "$work/$1/startup-$1.exe") / 1024 )); }
echo
echo "Start-up, process start to main window visible, medians of $runs runs (ms)"
printf '  %-13s %7s %6s %7s %8s %9s %7s %7s %6s %8s %9s %9s %9s\n' quiz total wine loading "window" controls \
  decode fit show "÷text" "fastest" "peak MB" "quiz KB"
read -r text_total _ <<<"${results[text]}"
for q in "${quizzes[@]}"; do
  read -r total wine loading window controls decode fit show peak <<<"${results[$q]}"
  printf '  %-13s %7s %6s %7s %8s %9s %7s %7s %6s %8s %9s %9s %9s\n' "$q" "$total" "$wine" "$loading" "$window" \
    "$controls" "$decode" "$fit" "$show" "$(awk -v a="$total" -v b="$text_total" 'BEGIN { printf "%.2f", a / b }')" \
    "$(awk -v a="${fastest[$q]}" -v b="${fastest[text]}" 'BEGIN { printf "%.2f", a / b }')" "$peak" "$(quiz_kb "$q")"
done
echo "  (wine: process start to the player's own code; window: main window and header; controls: the"
echo "   pane without decoding and fitting; show: the window made visible until the display shows it;"
echo "   fastest: the quiz's fastest start ÷ the text quiz's fastest)"
