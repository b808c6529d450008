#!/usr/bin/env bash
# lumio-maker through its Linux wrapper, as a maker runs it: accented answers on the command
# line, exit statuses, the messages of a faulty source and no file left behind.
#   maker_cli_test.sh MAKER_EXE SAMPLE_DIR WORK_DIR PROBE_EXE
# With a display (the test session's), preview opens the real player, which the probe closes.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
export LUMIO_MAKER_EXE=$1
samples=$2
work=$3
probe=${4:-}
rm -rf "$work" && mkdir -p "$work"
maker=$here/tools/lumio-maker
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

expect_output() {  # expect_output WANTED-STATUS WANTED-TEXT ARGS...
  local want_status=$1 want=$2 out status
  shift 2
  out=$("$maker" "$@" 2>&1)
  status=$?
  [ "$status" = "$want_status" ] || fail "$* exited $status, not $want_status: $out"
  case $out in *"$want"*) ;; *) fail "$*: '$want' not in: $out" ;; esac
}

# The judge's verdicts, accented typed answers arriving whole.
expect_output 0 "BRAVO" try "$samples/capitales.exe" 1 "canberra"
expect_output 0 "Quasiment" try "$samples/formes.exe" 2 "CARRÉ"
expect_output 0 "BRAVO" try "$samples/sons/sons.toml" 4 "château"
expect_output 0 "y a de l'idée" try "$samples/capitales/capitales.toml" 6 "Leonart di Vinchi"
expect_output 2 "does not exist" try "$samples/capitales.exe" 99 "x"

# Usage: version, help, a misspelt command; status 2 for every usage mistake.
version=$(sed -n 's/^project(lumio VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in CMakeLists.txt"
for asked in --version -V version; do
  expect_output 0 "lumio-maker $version (player $version)" $asked
done
expect_output 0 "Usage: lumio-maker build [OPTIONS] source" help build
expect_output 0 "Usage: lumio-maker check" check --help
expect_output 2 "lumio-maker: error: 'bulid' is not a command (did you mean 'build'?)" bulid x.toml -o x.exe
expect_output 2 "lumio-maker: error: source is required" build -o x.exe
expect_output 2 "" build
expect_output 2 "" nothing-at-all

# check of a built quiz.
expect_output 0 "title:       Culture générale" check "$samples/capitales.exe"

# A faulty source: its message, status 1, and neither the executable nor a temporary file.
cat > "$work/faulty.toml" <<'TOML'
[quiz]
title = "Ōsaka"

[[question]]
prompt = "Capitale ?"
answer = "Paris"
TOML
expect_output 1 "faulty.toml:2:9: error: quiz title: has the character 'Ō' (U+014C), which has no Windows-1252 form" \
  build "$work/faulty.toml" -o "$work/faulty.exe"
left=$(ls -A "$work")
[ "$left" = "faulty.toml" ] || fail "files left behind: $left"

# The language of the messages: the locale as POSIX ranks it (LC_ALL, LC_MESSAGES, LANG),
# or LUMIO_LANGUAGE; English otherwise. The place of a fault stays as it is.
french="faulty.toml:2:9: erreur : quiz title : contient le caractère 'Ō' (U+014C), qui n'existe pas en Windows-1252"
english="faulty.toml:2:9: error: quiz title: has the character 'Ō' (U+014C)"
for case in "LANG=fr_FR.UTF-8|$french" "LC_MESSAGES=fr_CA.UTF-8|$french" "LUMIO_LANGUAGE=fr|$french" \
            "LANG=fr_FR.UTF-8 LC_ALL=en_GB.UTF-8|$english" "LANG=de_DE.UTF-8|$english" \
            "LANG=fr_FR.UTF-8 LUMIO_LANGUAGE=en|$english"; do
  settings=${case%%|*}
  out=$(env -u LC_ALL -u LC_MESSAGES -u LANG -u LUMIO_LANGUAGE $settings "$maker" build "$work/faulty.toml" \
        -o "$work/faulty.exe" 2>&1)
  case $out in *"${case#*|}"*) ;; *) fail "$settings: '${case#*|}' not in: $out" ;; esac
done
# A code far wider than the code box is told, with a display and without one (a console
# builder may run where no window can be made).
cat > "$work/long-code.toml" <<'TOML'
[quiz]
title = "Codes"
codes = ["Bravo, géographe ! Le mot secret est ÉTOILE, et il faut encore le dire à toute la classe"]

[[question]]
prompt = "Capitale de l'Australie ?"
answer = "Canberra"
TOML
for display in "${DISPLAY:-}" ""; do
  out=$(env DISPLAY="$display" "$maker" check "$work/long-code.toml" 2>&1)
  case $out in *"in the code box"*) ;; *) fail "DISPLAY='$display': the long code is not told: $out" ;; esac
done
out=$(LUMIO_LANGUAGE=fr "$maker" help)
case $out in *"Voir 'lumio-maker help COMMANDE' pour une commande"*) ;; *) fail "help in French: $out" ;; esac

# A good source is never its own output, however the output is written.
cp "$samples/capitales/capitales.toml" "$work/q.toml"
expect_output 1 "this is the quiz source" build "$work/q.toml" -o "$work/q.toml"
expect_output 1 "this is the quiz source" build "$work/q.toml" -o "$work/Q.TOML"
cmp -s "$work/q.toml" "$samples/capitales/capitales.toml" || fail "the source was changed"

# A good source builds on the carried player, unpacks, and rebuilds to the same resources.
expect_output 0 "wrote $work/q.exe (20 questions)" build "$work/q.toml" -o "$work/q.exe"
out=$("$maker" --quiet build "$work/q.toml" -o "$work/q.exe" 2>&1) || fail "a quiet build failed: $out"
[ -z "$out" ] || fail "--quiet printed: $out"
expect_output 0 "wrote" unpack "$work/q.exe" -o "$work/out"
# A source alone on the command line, as Explorer passes a file dropped on the program's
# icon, is built into NAME.exe beside it.
mkdir -p "$work/dropped dir"
cp "$samples/capitales/capitales.toml" "$work/dropped dir/Ma Classe.toml"
expect_output 0 "wrote $work/dropped dir/Ma Classe.exe (20 questions)" "$work/dropped dir/Ma Classe.toml"
cmp -s "$work/q.exe" "$work/dropped dir/Ma Classe.exe" || fail "the dropped source built another quiz than build -o"
expect_output 0 "wrote $work/out/q.exe (20 questions)" build "$work/out/q.toml"
expect_output 0 "wrote" build "$work/out/q.toml" -o "$work/q2.exe"
cmp -s "$work/q.exe" "$work/q2.exe" || fail "rebuilding the unpacked source gave another executable"

# quiz_window PID: the handle of the sample quiz's main window once it shows (up to 30 s),
# or nothing when process PID ends first or the time runs out.
quiz_window() {
  local found=""
  for _ in $(seq 1 150); do
    found=$(wine "$probe" list 2>/dev/null | python3 -c '
import json, sys
for line in sys.stdin:
    w = json.loads(line)
    if w["parent"] == "0x0" and w["visible"] and w["text"].startswith("Culture g"):
        print(w["hwnd"])
        break
')
    [ -n "$found" ] && break
    kill -0 "$1" 2>/dev/null || break
    sleep 0.2
  done
  echo "$found"
}

# preview: the quiz opens from a temporary folder, and closing it removes the folder.
if [ -n "${DISPLAY:-}" ] && [ -n "$probe" ] && [ -n "${WINEPREFIX:-}" ]; then
  # The temporary folder as Windows programs of this prefix are given it, asked of Wine
  # (its place differs between Wine versions, as between Windows versions).
  wine cmd /c echo %TEMP% </dev/null >"$work/temp.out" 2>/dev/null
  win_temp=$(tr -d '\r\n' <"$work/temp.out")
  temp=$(winepath -u "$win_temp" 2>/dev/null)
  [ -d "$temp" ] || fail "Wine's temporary folder '$win_temp' ('$temp') is not a folder"
  temp_dirs() { ls -d "$temp"/lumio-preview-* 2>/dev/null | sort; }
  before=$(temp_dirs)
  "$maker" preview "$work/q.toml" >"$work/preview.out" 2>&1 &
  preview_pid=$!
  window=$(quiz_window "$preview_pid")
  if [ -z "$window" ]; then
    fail "preview opened no quiz window: $(cat "$work/preview.out")"
    kill "$preview_pid" 2>/dev/null
  else
    during=$(temp_dirs)
    [ "$during" != "$before" ] || fail "preview built in no temporary folder"
    wine "$probe" post "$window" 0x10 >/dev/null  # WM_CLOSE, as the window's close box
  fi
  wait "$preview_pid"
  status=$?
  [ "$status" = 0 ] || fail "preview exited $status: $(cat "$work/preview.out")"
  grep -q "preview closed; its temporary files are removed" "$work/preview.out" ||
    fail "preview did not say it closed: $(cat "$work/preview.out")"
  # Only the folders that appeared with this preview: other test programs of the session
  # preview quizzes of their own in the same temporary folder meanwhile.
  for dir in $(comm -13 <(echo "$before") <(echo "${during:-}")); do
    [ -e "$dir" ] && fail "preview left its temporary folder: $dir"
  done

  # A quiz that is open cannot be replaced: the build says to close it, and leaves it whole.
  # (It runs in the work folder, where it saves its answers on closing.)
  cp "$work/q.exe" "$work/q-before.exe"
  (cd "$work" && exec wine "$work/q.exe" >"$work/quiz.out" 2>&1) &
  quiz_pid=$!
  window=$(quiz_window "$quiz_pid")
  if [ -z "$window" ]; then
    fail "the quiz opened no window: $(cat "$work/quiz.out")"
    kill "$quiz_pid" 2>/dev/null
  else
    expect_output 1 "q.exe: error: cannot replace it: the quiz is open (on this computer or another); close the quiz first" \
      build "$work/q.toml" -o "$work/q.exe"
    cmp -s "$work/q.exe" "$work/q-before.exe" || fail "the open quiz was changed"
    ls -A "$work" | grep -q '\.tmp$' && fail "a temporary file was left: $(ls -A "$work")"
    wine "$probe" post "$window" 0x10 >/dev/null  # WM_CLOSE
  fi
  wait "$quiz_pid"
  expect_output 0 "wrote $work/q.exe (20 questions)" build "$work/q.toml" -o "$work/q.exe"
else
  echo "preview with the real player not tried: no display (run through scripts/test-bench)"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all wrapper checks passed"
