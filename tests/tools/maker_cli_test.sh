#!/usr/bin/env bash
# lumio-maker through its Linux wrapper, as a maker runs it: accented answers on the command
# line, exit statuses, the messages of a faulty source and no file left behind.
#   maker_cli_test.sh MAKER_EXE SAMPLE_DIR WORK_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
export LUMIO_MAKER_EXE=$1
samples=$2
work=$3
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
expect_output 2 "" build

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
expect_output 1 "faulty.toml:2: quiz title: has the character 'Ō' (U+014C), which has no Windows-1252 form" \
  build "$work/faulty.toml" -o "$work/faulty.exe"
left=$(ls -A "$work")
[ "$left" = "faulty.toml" ] || fail "files left behind: $left"

# A good source builds on the carried player, unpacks, and rebuilds to the same resources.
cp "$samples/capitales/capitales.toml" "$work/q.toml"
expect_output 0 "wrote" build "$work/q.toml" -o "$work/q.exe"
expect_output 0 "wrote" unpack "$work/q.exe" -o "$work/out"
expect_output 0 "wrote" build "$work/out/q.toml" -o "$work/q2.exe"
cmp -s "$work/q.exe" "$work/q2.exe" || fail "rebuilding the unpacked source gave another executable"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all wrapper checks passed"
