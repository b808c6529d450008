# Sourced by scripts/test-bench, scripts/bench and the play command: a private Wine session.
#
#   wine_session_start DIR [need_display]   starts (when needed) a private Xvfb display and a
#                                           persistent wineserver with WINEPREFIX=DIR/prefix
#   wine_session_second_display DIR VAR     one more private display, exported as VAR
#   wine_session_stop                       stops exactly what these started, by process id
#
# The prefix and a private HOME (with an ALSA null output, so Wine's media player can
# render without a sound card) live under DIR and are kept between runs: a cold prefix
# costs about 10 s once, later Wine starts cost milliseconds.

_ws_xvfb_pids=()
_ws_server_pid=""
_ws_display=""
_ws_keeper_pid=""

# _ws_xvfb DIR NAME: starts one more private Xvfb; its display (":N") in _ws_display.
# Xvfb picks a free display itself and writes its number to the descriptor it is given,
# once it listens: guessing from lock files misses displays held by an X server in another
# mount namespace on the same machine.
_ws_xvfb() {
  local dir=$1 name=$2 numfile="$1/$2.display" n="" i pid
  : >"$numfile"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$numfile" \
    >"$dir/$name.log" 2>&1 &
  pid=$!
  _ws_xvfb_pids+=("$pid")
  for i in $(seq 1 200); do
    # The number is whole once its line ends.
    [ "$(wc -l <"$numfile")" -ge 1 ] && n=$(tr -dc 0-9 <"$numfile")
    [ -n "$n" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$n" ]; then
    echo "wine-session: Xvfb did not start (see $dir/$name.log)" >&2
    return 1
  fi
  _ws_display=":$n"
  _ws_map_accents "$_ws_display"
}

# Gives the accented letters typed by the end-to-end runs keys of their own. Without them
# xdotool maps a spare key for each such letter, presses it and maps it back at once; a
# program busy at that moment reads the key after the change back and gets no letter.
_ws_map_accents() {
  local display=$1 keysym code
  local -a spare
  mapfile -t spare < <(DISPLAY=$display xmodmap -pke | awk '$1 == "keycode" && $2 > 8 && NF == 3 { print $2 }')
  for keysym in eacute egrave agrave ccedilla ugrave ecircumflex; do
    [ ${#spare[@]} -gt 0 ] || return 0
    code=${spare[0]}
    spare=("${spare[@]:1}")
    DISPLAY=$display xmodmap -e "keycode $code = $keysym ${keysym^}" || return 0
  done
}

# wine_session_second_display DIR VARIABLE: a further private display, named in VARIABLE,
# for programs that must not share a screen with the other tests' windows.
wine_session_second_display() {
  _ws_xvfb "$1" "$2" || return 1
  export "$2=$_ws_display"
}

# _ws_keep_desktop: one idle program for the session's whole life. Wine 10 ends the
# session's desktop process once no program has used it for a while and does not start it
# again for later programs, which then cannot make a media player (seen: the media tests
# fail after a minute without programs, and pass after the same minute with this program
# waiting). It waits on a pipe that never speaks, and ends with the wineserver.
_ws_keep_desktop() {
  local fd
  exec {fd}< <(exec sleep infinity)
  _ws_keeper_pid=$!
  wine cmd /c pause <&"$fd" >/dev/null 2>&1 &
  exec {fd}<&-
}

wine_session_start() {
  local dir=$1 want_private=${2:-private}
  mkdir -p "$dir/home"
  dir=$(cd "$dir" && pwd)
  export HOME="$dir/home"
  export WINEPREFIX="$dir/prefix"
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEARCH=win32
  # No Mono or Gecko installers: nothing here needs them, and they would ask to download.
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree=;mshtml="}
  printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' > "$HOME/.asoundrc"

  if [ "$want_private" = "private" ] || [ -z "${DISPLAY:-}" ]; then
    _ws_xvfb "$dir" xvfb || return 1
    export DISPLAY=$_ws_display
  fi

  mkdir -p "$WINEPREFIX"
  wineserver -f -p </dev/null >"$dir/wineserver.log" 2>&1 &
  _ws_server_pid=$!
  # Ready once its socket exists: in /tmp/.wine-UID/server-DEV-INODE/, or, as this
  # machine's Wine makes it, in a /tmp/wine-XXXXXX/ folder of its own.
  local key i found
  key="server-$(printf '%x' "$(stat -c %d "$WINEPREFIX")")-$(printf '%x' "$(stat -c %i "$WINEPREFIX")")"
  for i in $(seq 1 100); do
    found=$(compgen -G "/tmp/.wine-$(id -u)/$key/socket" || compgen -G "/tmp/wine-*/$key/socket" || true)
    [ -n "$found" ] && break
    sleep 0.1
  done
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine-session: creating the Wine prefix (once)"
    wine wineboot -i >"$dir/wineboot.log" 2>&1 || true
  else
    # Start the prefix's background services now, with their output going to the log:
    # started by the first test instead, they would inherit that test's output pipe and
    # keep ctest waiting for its end long after the test has exited.
    wine wineboot >"$dir/wineboot.log" 2>&1 || true
  fi
  # No crash dialog: a program that crashes in a test ends at once, its backtrace in its
  # output, instead of waiting for a click until the test's time runs out.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    </dev/null >>"$dir/wineboot.log" 2>&1 || true
  _ws_keep_desktop
  # Debian's Wine does not find its own fonts (Tahoma, the face behind the default GUI
  # font) in /usr/share/wine/fonts and falls back to a wider face, which crops the labels
  # sized for Windows' fonts. Wine reads the prefix's Fonts folder, so put them there.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" f
  if [ -d /usr/share/wine/fonts ] && [ -d "$fonts" ]; then
    for f in /usr/share/wine/fonts/*.ttf; do
      [ -e "$fonts/${f##*/}" ] || cp "$f" "$fonts/"
    done
  fi
}

wine_session_stop() {
  if [ -n "$_ws_server_pid" ]; then
    wineserver -k >/dev/null 2>&1 || true
    kill "$_ws_server_pid" 2>/dev/null || true
    wait "$_ws_server_pid" 2>/dev/null || true
    _ws_server_pid=""
  fi
  if [ -n "$_ws_keeper_pid" ]; then
    kill "$_ws_keeper_pid" 2>/dev/null || true
    _ws_keeper_pid=""
  fi
  local pid
  for pid in "${_ws_xvfb_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  _ws_xvfb_pids=()
}
