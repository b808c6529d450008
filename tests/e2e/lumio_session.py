"""Running a Windows program of the project under Wine's virtual desktop, as a user would,
and reading its windows back with lumio-probe.

Used by the end-to-end tests and by scripts/play. It expects a Wine session to be running
already (DISPLAY, WINEPREFIX and HOME set: scripts/test-bench or scripts/lib/wine-session.sh).

Wine's virtual desktop ("explorer /desktop=NAME,WxH") is used because on a display without a
window manager X gives no keyboard focus to a plain Wine window; the desktop window takes
clicks and key presses from xdotool and passes them on.

As a command (scripts/play uses it):
    lumio_session.py show --exe QUIZ.exe --probe lumio-probe.exe --out SHOT.png
                          [--virtual-desktop] [--close]
starts QUIZ.exe in its own folder (on a virtual desktop, or as a plain window on the
display), waits for its main window, saves a screenshot of that window and prints the path;
then closes the window (--close) or waits until the user has closed it.
"""

import argparse
import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

# scripts/test-bench gives the end-to-end runs a display of their own (LUMIO_E2E_DISPLAY), so
# that no other test's window covers the one being clicked; Wine, xdotool and import all
# follow DISPLAY.
if os.environ.get("LUMIO_E2E_DISPLAY"):
    os.environ["DISPLAY"] = os.environ["LUMIO_E2E_DISPLAY"]

WM_CLOSE = 0x0010
WM_COMMAND = 0x0111
IDOK = 1


def run_arguments(doc, *required):
    """The command line of an end-to-end run: its doc string as help and the options it
    cannot go without; the caller adds the others."""
    parser = argparse.ArgumentParser(description=doc,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    for option in required:
        parser.add_argument(option, required=True)
    return parser


class SessionError(Exception):
    """A step of a run went wrong; the message says which and what was seen."""


def text_bytes(window):
    """The exact Windows-1252 bytes of a window's text (the probe writes them as \\u00XX)."""
    return window["text"].encode("latin-1")


class Desktop:
    """One program started on a fresh virtual desktop; stopped again by stop(), always."""

    def __init__(self, exe, probe, workdir, name, size=(1024, 768), log=None, virtual=True,
                 command=None):
        """name: the virtual desktop's name; virtual=False starts the program as a plain
        window of the display's own desktop (for a display with a window manager).
        command: what the desktop runs to start the program, when not its name alone
        (["cmd", "/c", "start", "prog.exe", "arg"] starts a console program in a console
        of its own, as Explorer does)."""
        self.command = list(command) if command else None
        self.virtual = virtual
        self.exe = os.path.abspath(exe)
        self.probe = os.path.abspath(probe)
        self.workdir = os.path.abspath(workdir)
        self.name = name
        self.size = size
        self.log_path = log or os.path.join(self.workdir, "wine.log")
        self.process = None
        self._log = None

    # ---- starting and stopping

    def start(self):
        for var in ("DISPLAY", "WINEPREFIX"):
            if not os.environ.get(var):
                raise SessionError(f"{var} is not set: run inside the Wine session "
                                   "(scripts/test-bench)")
        self._log = open(self.log_path, "ab")
        # The program's output goes to a file, never to our pipes: Wine's helper processes
        # inherit it and would hold a pipe open after the program has ended.
        program = self.command or [os.path.basename(self.exe)]
        if self.virtual:
            command = ["wine", "explorer", "/desktop=%s,%dx%d" % (self.name, *self.size), *program]
        else:
            command = ["wine", *program]
        self.process = subprocess.Popen(
            command,
            cwd=self.workdir, stdin=subprocess.DEVNULL, stdout=self._log, stderr=self._log,
            start_new_session=True)

    def _our_processes(self):
        """Unix pids of the Wine processes this run started: the desktop's explorer and the
        program, which Wine starts as processes of their own (not children of ours)."""
        prefix = ("WINEPREFIX=" + os.environ["WINEPREFIX"]).encode()
        marker = ("/desktop=" + self.name + ",").encode()
        exe_name = os.path.basename(self.exe).lower().encode()
        pids = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as f:
                    if prefix not in f.read().split(b"\0"):
                        continue
                with open(f"/proc/{entry}/cmdline", "rb") as f:
                    cmdline = f.read()
                cwd = os.readlink(f"/proc/{entry}/cwd")
            except OSError:
                continue
            argv0 = cmdline.split(b"\0")[0].replace(b"\\", b"/").rsplit(b"/", 1)[-1]
            # Wine's own helper processes may share the folder; only the program counts.
            if ((self.virtual and marker in cmdline)
                    or (cwd == self.workdir and argv0.lower() == exe_name)):
                pids.append(int(entry))
        return pids

    def wait_exit(self, timeout):
        """True when the program and its desktop have ended within timeout seconds."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None and not self._our_processes():
                return True
            time.sleep(0.2)
        return False

    def stop(self):
        """Ends whatever of this run is still alive, by process id."""
        if self.process is None:
            return
        for sig in (signal.SIGTERM, signal.SIGKILL):
            pids = self._our_processes()
            if self.process.poll() is None:
                pids.append(self.process.pid)
            if not pids:
                break
            for pid in pids:
                try:
                    os.kill(pid, sig)
                except OSError:
                    pass
            time.sleep(1)
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass
        if self._log:
            self._log.close()
            self._log = None

    # ---- reading windows

    def windows(self):
        """Every window of the desktop, as the probe lists them."""
        code, out, err = run_wine([self.probe, *self._desktop_args(), "list"])
        if code != 0:
            raise SessionError("lumio-probe list failed: " + err.decode("latin-1").strip())
        return [json.loads(line) for line in out.decode("ascii").splitlines() if line.strip()]

    def post(self, hwnd, message, wparam=0, lparam=0):
        code, _, err = run_wine([self.probe, *self._desktop_args(), "post", hwnd,
                                 str(message), str(wparam), str(lparam)])
        if code != 0:
            raise SessionError(f"lumio-probe post {hwnd} {message:#x} failed: " +
                               err.decode("latin-1").strip())

    def _desktop_args(self):
        return ["--desktop", self.name] if self.virtual else []

    def wait_for(self, what, predicate, timeout):
        """Polls the window list until predicate(windows) gives something; returns it."""
        deadline = time.monotonic() + timeout
        while True:
            if self.process.poll() is not None and not self._our_processes():
                raise SessionError(f"the program ended while waiting for {what}; "
                                   f"see {self.log_path}")
            try:
                found = predicate(self.windows())
            except SessionError:
                found = None  # the desktop may not exist yet
            if found:
                return found
            if time.monotonic() > deadline:
                raise SessionError(f"no {what} after {timeout} s; visible top-level windows: "
                                   + self._top_level_summary())
            time.sleep(0.5)

    def _top_level_summary(self):
        try:
            shown = [f"{w['class']} {text_bytes(w)!r}" for w in self.windows()
                     if w["parent"] == "0x0" and w["visible"]]
        except SessionError as e:
            return str(e)
        return ", ".join(shown) or "none"

    def main_window(self, class_name="WindowsApp", timeout=60, caption=None):
        """The program's visible top-level window; with `caption` (bytes), once its text
        is that: a window may show before its caption is set, so one look is not enough.
        A window that never gets the caption fails with the caption it has."""
        seen = []

        def find(ws):
            w = next((w for w in ws if w["parent"] == "0x0" and w["class"] == class_name
                      and w["visible"]), None)
            if w is not None:
                seen[:] = [text_bytes(w)]
            return w if w is not None and (caption is None or text_bytes(w) == caption) else None
        what = f"visible {class_name} window" + (f" captioned {caption!r}" if caption else "")
        try:
            return self.wait_for(what, find, timeout)
        except SessionError as e:
            if seen:
                raise SessionError(f"{e} (its caption stayed {seen[0]!r})")
            raise

    # ---- acting on the display

    def desktop_origin(self):
        """Where the virtual desktop's Windows screen coordinates start on the X screen."""
        if not self.virtual:
            return 0, 0
        out = subprocess.run(["xdotool", "search", "--name", "^%s - Wine desktop$" % self.name],
                             capture_output=True, text=True, timeout=30).stdout.split()
        if not out:
            raise SessionError(f"no X window for the desktop {self.name}")
        geometry = subprocess.run(["xdotool", "getwindowgeometry", out[0]],
                                  capture_output=True, text=True, timeout=30).stdout
        for line in geometry.splitlines():
            line = line.strip()
            if line.startswith("Position:"):
                x, y = line.split()[1].split(",")
                return int(x), int(y)
        raise SessionError("cannot read the desktop window's position: " + geometry)

    def origin_of(self, window):
        """Where Windows screen coordinates inside the top-level `window` fall on the X
        screen: from the window's own X window, whose real geometry tells where it is drawn.
        A Wine version may draw a window that reaches past the screen's edges (a maximised
        one, with its frame outside) clipped and moved to the edge: its Windows position
        then says less than its X window. Without such an X window, the desktop's origin."""
        ox, oy = self.desktop_origin()
        caption = text_bytes(window).decode("cp1252")
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                "^%s$" % re.escape(caption)],
                               capture_output=True, text=True, timeout=30).stdout.split()
        left, top, right, bottom = window["screen"]
        for x_window in found:
            info = subprocess.run(["xwininfo", "-id", x_window], capture_output=True,
                                  text=True, timeout=30).stdout
            fields = dict(line.strip().split(":", 1) for line in info.splitlines()
                          if ":" in line and line.startswith("  "))
            try:
                x, y = int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"])
                width, height = int(fields["Width"]), int(fields["Height"])
            except (KeyError, ValueError):
                continue
            # The X window of this window: no larger than it, and wholly inside it once
            # placed at the desktop's origin (the desktop's own X window is larger).
            if width <= right - left and height <= bottom - top:
                return x - left, y - top
        return ox, oy

    def click(self, x, y, count=1):
        ox, oy = self.desktop_origin()
        xdotool("mousemove", str(ox + x), str(oy + y))
        xdotool("click", "--repeat", str(count), "--delay", "120", "1")
        time.sleep(0.5)

    def screenshot(self, path, window=None):
        """The whole X screen, or only the given window's rectangle."""
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        command = ["import", "-window", "root"]
        if window:
            ox, oy = self.origin_of(window)
            left, top, right, bottom = window["screen"]
            left, top = max(left, 0), max(top, 0)
            command += ["-crop", "%dx%d+%d+%d" % (right - left, bottom - top, ox + left, oy + top),
                        "+repage"]
        subprocess.run(command + [path], check=True, timeout=60)


def crash_dialog_off():
    """Wine's crash dialog off in the current prefix: a program that crashes in a test then
    ends at once with its backtrace in its output, instead of waiting for a click."""
    code, _, err = run_wine(["reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog",
                             "/t", "REG_DWORD", "/d", "0", "/f"])
    if code != 0:
        raise SessionError("could not turn Wine's crash dialog off: " + err.decode(errors="replace"))


def run_wine(args, timeout=60):
    """Runs a console program under Wine; returns (exit code, stdout bytes, stderr bytes).

    Output goes through temporary files, not pipes: a Wine program may be the one that
    starts Wine's helper processes, which inherit its output handles and keep them open,
    so reading a pipe to its end would wait for the end of the session."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        try:
            code = subprocess.run(["wine", *args], stdin=subprocess.DEVNULL, stdout=out,
                                  stderr=err, timeout=timeout).returncode
        except subprocess.TimeoutExpired:
            raise SessionError(f"wine {' '.join(args)} did not end within {timeout} s")
        out.seek(0)
        err.seek(0)
        return code, out.read(), err.read()


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=60)


def type_text(text):
    xdotool("type", "--delay", "40", text)
    time.sleep(0.3)


def press(key):
    xdotool("key", key)
    time.sleep(0.4)


def show_command(args):
    workdir = os.path.dirname(os.path.abspath(args.exe))
    desktop = Desktop(args.exe, args.probe, workdir, "lumio-show-%d" % os.getpid(),
                      virtual=args.virtual_desktop)
    try:
        desktop.start()
        main = desktop.main_window(timeout=args.timeout)
        time.sleep(1.5)  # let the first paint finish
        main = desktop.main_window(timeout=args.timeout)  # its place after the first layout
        desktop.screenshot(args.out, main)
        print("Screenshot: " + os.path.abspath(args.out), flush=True)
        if args.close:
            desktop.post(main["hwnd"], WM_CLOSE)
            if not desktop.wait_exit(30):
                raise SessionError("the program did not end within 30 s after WM_CLOSE")
        else:
            print("Close the quiz window to finish.", flush=True)
            desktop.process.wait()
            desktop.wait_exit(30)
    except SessionError as e:
        print("lumio_session: " + str(e), file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        return 130
    finally:
        desktop.stop()
    return 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    show = sub.add_parser("show", help="start, wait for the window, screenshot it")
    show.add_argument("--exe", required=True, help="the quiz, run in its own folder")
    show.add_argument("--probe", required=True)
    show.add_argument("--out", required=True, help="where the screenshot goes (.png)")
    show.add_argument("--virtual-desktop", action="store_true",
                      help="run on a Wine virtual desktop (a display without window manager)")
    show.add_argument("--close", action="store_true",
                      help="close the window after the screenshot instead of waiting")
    show.add_argument("--timeout", type=float, default=60)
    args = parser.parse_args(argv[1:])
    return show_command(args)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
