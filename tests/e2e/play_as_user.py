#!/usr/bin/env python3
"""End to end, as a user: plays a built text quiz under Wine's virtual desktop.

    play_as_user.py --quiz QUIZ.exe --source QUIZ.toml --probe lumio-probe.exe --artefacts DIR

Copies the quiz into a fresh folder and starts it; clicks into the first answer box and
types, with real key presses, the right answer to question 1, a wrong one to question 2 and
a near one to question 3 (its last letter replaced by an accented one), moving on with Tab; reads the window back
(verdict labels, the score " 1 / N", the code box, where the focus went); closes the window
with Alt+F4 and checks the progress file byte for byte; starts the quiz again and checks that
the answers, verdicts, score and code came back; closes it with WM_CLOSE and checks that the
file was written again the same, scrolls two pages down, maximises and checks that every
question label in view is painted. Then the same from a folder that cannot be written (made
unwritable with chmod and, for root, whom chmod does not stop, chattr +i): the progress file
must go to %APPDATA%\\Lumio of the session's prefix, nothing into the folder, and come back
from there. Screenshots and window listings of the runs are kept in DIR (the second play in
DIR/read-only). Must run inside the Wine session of scripts/test-bench.
"""

import getpass
import glob
import json
import os
import shutil
import signal
import sys
import re
import subprocess
import tempfile
import time
import tomllib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lumio_session as ls  # noqa: E402

# Control identifiers of the player's windows (one answer per question in a text quiz).
SCORE_LABEL = 32
CODE_BOX = 30
QUESTION_TEXT_LABEL = 3000
VERSION_LABEL = 8000
PROMPT_BACKGROUND = (255, 255, 192)
WM_VSCROLL, SB_PAGEDOWN = 0x0115, 3
WM_SYSCOMMAND, SC_MAXIMIZE = 0x0112, 0xF030


def answer_box(n):
    return 4000 + n


def verdict_label(n):
    return 5000 + n


def children_by_id(windows, parent):
    return {w["id"]: w for w in windows if w["parent"] == parent}


def wrong_answer(answer):
    """Same length, made of one letter the answer lacks: far from it by every hint rule."""
    letter = next(c for c in "QZJWXK" if c not in answer.upper())
    return letter * len(answer)


def near_answer(answer):
    """The last letter replaced by an accented one (the answer is plain ASCII): one edit
    away, no anagram; typed as a real key press, it must reach the box and the progress
    file as the Windows-1252 byte 0xE9."""
    return answer[:-1] + "\u00e9"


class Failure(Exception):
    pass


class Checks:
    def __init__(self):
        self.failures = []

    def equal(self, what, got, want):
        if got != want:
            self.failures.append(f"{what}: got {got!r}, want {want!r}")

    def true(self, what, condition):
        if not condition:
            self.failures.append(what)

    def finish(self, step):
        if self.failures:
            raise Failure(step + ":\n  " + "\n  ".join(self.failures))


def pane_of(windows, main):
    """The question pane: the child dialog of the main window with the answer boxes."""
    for w in windows:
        if w["parent"] == main["hwnd"] and w["class"] == "#32770":
            if answer_box(1) in children_by_id(windows, w["hwnd"]):
                return w
    raise Failure("no question pane with answer box %d under the main window" % answer_box(1))


def header_of(windows, main):
    for w in windows:
        if w["parent"] == main["hwnd"] and w["class"] == "#32770":
            if SCORE_LABEL in children_by_id(windows, w["hwnd"]):
                return w
    raise Failure("no header bar with score label %d under the main window" % SCORE_LABEL)


def inside(inner, outer):
    return (inner[0] >= outer[0] and inner[1] >= outer[1] and inner[2] <= outer[2]
            and inner[3] <= outer[3])


def pane_view(pane):
    """The part of the pane that shows controls, in screen coordinates: inside its thin
    border and left of and above its scroll bars (at most 20 pixels each)."""
    left, top, right, bottom = pane["screen"]
    return [left + 1, top + 1, right - 20, bottom - 20]


def colours_in(png, rect, origin):
    """The set of (r, g, b) colours of a window's rectangle in a screenshot."""
    left, top, right, bottom = rect
    crop = "%dx%d+%d+%d" % (right - left, bottom - top, origin[0] + left, origin[1] + top)
    out = subprocess.run(["convert", png, "-crop", crop, "+repage", "-depth", "8",
                          "-format", "%c", "histogram:info:-"],
                         capture_output=True, text=True, timeout=60, check=True).stdout
    colours = set()
    for line in out.splitlines():
        m = re.search(r"\(\s*(\d+),\s*(\d+),\s*(\d+)", line)
        if m:
            colours.add(tuple(int(v) for v in m.groups()))
    return colours


def save_listing(windows, path):
    with open(path, "w") as f:
        for w in windows:
            f.write(json.dumps(w) + "\n")


def read_state(desktop, count):
    windows = desktop.windows()
    main = next(w for w in windows if w["parent"] == "0x0" and w["class"] == "WindowsApp")
    pane = children_by_id(windows, pane_of(windows, main)["hwnd"])
    header = children_by_id(windows, header_of(windows, main)["hwnd"])
    return windows, main, pane, header


def bring_first_box_into_view(desktop, main, count):
    """A user reaches the first answer box: when the window is too small to show it, the
    window is maximised with a double click on its caption."""
    windows = desktop.windows()
    pane_window = pane_of(windows, main)
    box = children_by_id(windows, pane_window["hwnd"])[answer_box(1)]
    if inside(box["screen"], pane_view(pane_window)):
        return box
    header = header_of(windows, main)
    caption_y = (main["screen"][1] + header["screen"][1]) // 2
    desktop.click(main["screen"][0] + 120, caption_y, count=2)

    def first_box_visible(ws):
        try:
            p = pane_of(ws, main)
        except Failure:
            return None
        b = children_by_id(ws, p["hwnd"]).get(answer_box(1))
        return b if b and b["visible"] and inside(b["screen"], pane_view(p)) else None

    try:
        return desktop.wait_for("first answer box inside the pane after maximising",
                                first_box_visible, 15)
    except ls.SessionError as e:
        raise Failure(str(e))


def check_repaint_after_scroll_and_maximise(desktop, main, shot, background):
    """Two pages down, then maximised: the pane snaps back to the top and every question
    label that is now in view must be painted (once, a band of rows stayed unpainted)."""
    pane_window = pane_of(desktop.windows(), main)
    for _ in range(2):
        desktop.post(pane_window["hwnd"], WM_VSCROLL, SB_PAGEDOWN)
        time.sleep(0.4)
    desktop.post(main["hwnd"], WM_SYSCOMMAND, SC_MAXIMIZE)
    time.sleep(2)
    windows = desktop.windows()
    pane_window = pane_of(windows, main)
    view = pane_view(pane_window)
    labels = [w for w in windows if w["parent"] == pane_window["hwnd"]
              and w["id"] == QUESTION_TEXT_LABEL and w["visible"] and inside(w["screen"], view)]
    desktop.screenshot(shot)
    main = next(w for w in windows if w["hwnd"] == main["hwnd"])  # its place once maximised
    origin = desktop.origin_of(main)
    # A painted label shows its own background all over; where it was left unpainted the
    # pane's colour shows through.
    unpainted = []
    for w in labels:
        colours = colours_in(shot, w["screen"], origin)
        if PROMPT_BACKGROUND not in colours or background in colours:
            unpainted.append(ls.text_bytes(w).decode("cp1252"))
    # The version label, bottom right of the main window: its text shows, not the window's
    # background alone (the window erases it after the label has moved, and it must be
    # painted again). It reaches 5 pixels past the client area (placed at w - 145, 150
    # wide): those are left out.
    version = children_by_id(windows, main["hwnd"]).get(VERSION_LABEL)
    version_colours = set()
    if version:
        left, top, right, bottom = version["screen"]
        version_colours = colours_in(shot, (left, top, right - 5, bottom), origin)
    c = Checks()
    c.true("question labels in view after scrolling and maximising", len(labels) >= 2)
    c.equal("question labels left unpainted after scrolling and maximising", unpainted, [])
    c.true("the version label painted after maximising (colours: %s)" % sorted(version_colours),
           len(version_colours) >= 2)
    c.finish("after two pages down and maximising (see %s)" % os.path.basename(shot))


def per_user_progress(stem):
    """This quiz's files where the player keeps its progress when its folder cannot take it:
    %APPDATA%\\Lumio of the prefix (Wine sets APPDATA itself, from the Unix user's name), named
    after the quiz with a short key of the executable's full path beside it (stem-1a2b3c4d.txt)."""
    roaming = os.path.join(os.environ["WINEPREFIX"], "drive_c", "users", getpass.getuser(),
                           "AppData", "Roaming")
    if not os.path.isdir(roaming):
        raise Failure(f"no per-user folder {roaming} in the prefix")
    pattern = glob.escape(os.path.join(roaming, "Lumio", stem)) + "-" + "[0-9a-f]" * 8 + ".txt"
    return sorted(glob.glob(pattern))


def set_folder_locked(path, locked):
    """chmod stops an ordinary user; root needs the immutable attribute as well."""
    if not locked:
        if os.geteuid() == 0:
            subprocess.run(["chattr", "-i", path], stderr=subprocess.DEVNULL, check=False)
        os.chmod(path, 0o755)
        return
    os.chmod(path, 0o555)
    if os.geteuid() == 0:
        subprocess.run(["chattr", "+i", path], stderr=subprocess.DEVNULL, check=False)
    try:
        open(os.path.join(path, "probe"), "x").close()
    except OSError:
        return
    os.remove(os.path.join(path, "probe"))
    raise Failure(f"cannot make {path} unwritable here (chattr missing or not permitted?)")


def play(args, workdir, locked=False):
    artefacts = os.path.join(args.artefacts, "read-only") if locked else args.artefacts
    with open(args.source, "rb") as f:
        quiz = tomllib.load(f)
    questions = quiz["question"]
    count = len(questions)
    answers = [q["answer"] for q in questions[:3]]
    for a in answers:
        if len(a) < 4 or not a.isascii():
            raise Failure(f"the first three answers must be ASCII and 4+ characters: {a!r}")
    first_code = quiz["quiz"]["codes"][0].encode("cp1252")
    typed = [answers[0], wrong_answer(answers[1]), near_answer(answers[2])]
    verdicts = [b"BRAVO", b"FAUX", b"Quasiment"]
    score = (" 1 / %d" % count).encode()
    exe = os.path.join(workdir, os.path.basename(args.quiz))
    shutil.copyfile(args.quiz, exe)
    stem = os.path.splitext(os.path.basename(exe))[0]
    progress = os.path.join(workdir, stem + ".txt")
    if locked:
        for earlier in per_user_progress(stem):
            os.remove(earlier)
        set_folder_locked(workdir, True)
    want_file = b"".join(t.encode("cp1252") + b"\r\n" for t in typed) + b"\r\n" * (count - 3)
    shutil.rmtree(artefacts, ignore_errors=True)  # only this run's pictures stay
    os.makedirs(artefacts)
    log = os.path.join(artefacts, "wine.log") if locked else None  # the folder takes no log

    # ---- first run: type three answers
    desktop = ls.Desktop(exe, args.probe, workdir, "lumio-e2e-%d" % os.getpid(), log=log)
    try:
        desktop.start()
        main = desktop.main_window(timeout=args.timeout)
        box = bring_first_box_into_view(desktop, main, count)
        r = box["screen"]
        desktop.click((r[0] + r[2]) // 2, (r[1] + r[3]) // 2)
        for text in typed:
            ls.type_text(text)
            ls.press("Tab")
        time.sleep(1)
        windows, main, pane, header = read_state(desktop, count)
        save_listing(windows, os.path.join(artefacts, "run1-windows.jsonl"))
        shot = os.path.join(artefacts, "run1.png")
        desktop.screenshot(shot)
        origin = desktop.origin_of(main)
        c = Checks()
        # What the screen shows: each verdict painted with its text background.
        green, red = (0, 255, 0), (255, 0, 0)
        painted = [colours_in(shot, pane[verdict_label(n)]["screen"], origin) for n in (1, 2, 4)]
        c.true("the BRAVO label shows no green RGB(0, 255, 0) on screen", green in painted[0])
        c.true("the FAUX label shows no red RGB(255, 0, 0) on screen", red in painted[1])
        c.true("the '?' label shows green or red on screen",
               green not in painted[2] and red not in painted[2])
        for n, (text, verdict) in enumerate(zip(typed, verdicts), start=1):
            c.equal(f"answer box {answer_box(n)}", ls.text_bytes(pane[answer_box(n)]),
                    text.encode("cp1252"))
            c.equal(f"verdict label {verdict_label(n)}", ls.text_bytes(pane[verdict_label(n)]),
                    verdict)
        c.equal("verdict label of an untouched box", ls.text_bytes(pane[verdict_label(4)]), b"?")
        c.equal("score label", ls.text_bytes(header[SCORE_LABEL]), score)
        c.equal("code box", ls.text_bytes(header[CODE_BOX]), first_code)
        c.true("Tab after the third answer put the focus in box %d" % answer_box(4),
               pane[answer_box(4)]["focus"])
        c.finish("after typing (see run1.png)")

        ls.press("alt+F4")
        if not desktop.wait_exit(30):
            raise Failure("the quiz did not end within 30 s after Alt+F4")
    finally:
        desktop.stop()

    if locked:
        kept = per_user_progress(stem)
        if len(kept) != 1:
            raise Failure(f"per-user progress files of {stem} after closing: {kept}")
        progress = kept[0]
    if not os.path.exists(progress):
        raise Failure(f"no progress file {os.path.basename(progress)} after closing; "
                      f"folder holds {sorted(os.listdir(workdir))}")
    with open(progress, "rb") as f:
        got_file = f.read()
    if got_file != want_file:
        raise Failure(f"progress file after Alt+F4:\n  got  {got_file!r}\n  want {want_file!r}")
    shutil.copyfile(progress, os.path.join(artefacts, "progress-run1.txt"))
    if locked and sorted(os.listdir(workdir)) != [os.path.basename(exe)]:
        raise Failure(f"the unwritable folder holds {sorted(os.listdir(workdir))}")

    # ---- second run: everything comes back
    desktop = ls.Desktop(exe, args.probe, workdir, "lumio-e2e2-%d" % os.getpid(), log=log)
    try:
        desktop.start()
        main = desktop.main_window(timeout=args.timeout)
        time.sleep(1)
        windows, main, pane, header = read_state(desktop, count)
        save_listing(windows, os.path.join(artefacts, "run2-windows.jsonl"))
        desktop.screenshot(os.path.join(artefacts, "run2.png"))
        c = Checks()
        for n, (text, verdict) in enumerate(zip(typed, verdicts), start=1):
            c.equal(f"restored answer box {answer_box(n)}", ls.text_bytes(pane[answer_box(n)]),
                    text.encode("cp1252"))
            c.equal(f"restored verdict label {verdict_label(n)}",
                    ls.text_bytes(pane[verdict_label(n)]), verdict)
        c.equal("restored score label", ls.text_bytes(header[SCORE_LABEL]), score)
        c.equal("restored code box", ls.text_bytes(header[CODE_BOX]), first_code)
        c.finish("after restarting (see run2.png)")
        colour = quiz["quiz"]["background"].lstrip("#")
        check_repaint_after_scroll_and_maximise(
            desktop, main, os.path.join(artefacts, "run2-maximised.png"),
            tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4)))
        desktop.post(main["hwnd"], ls.WM_CLOSE)
        if not desktop.wait_exit(30):
            raise Failure("the quiz did not end within 30 s after WM_CLOSE")
    finally:
        desktop.stop()
    with open(progress, "rb") as f:
        got_file = f.read()
    if got_file != want_file:
        raise Failure(f"progress file after the second run:\n  got  {got_file!r}\n"
                      f"  want {want_file!r}")


def main(argv):
    parser = ls.run_arguments(__doc__, "--quiz", "--source", "--probe", "--artefacts")
    parser.add_argument("--timeout", type=float, default=60,
                        help="seconds to wait for the main window")
    args = parser.parse_args(argv[1:])
    # A stop from outside still unlocks and removes the folders (the finally below).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    workdir = tempfile.mkdtemp(prefix="lumio-e2e-")
    locked = tempfile.mkdtemp(prefix="lumio-e2e-ro-")
    try:
        play(args, workdir)
        workdir = locked
        play(args, locked, locked=True)
    except (Failure, ls.SessionError) as e:
        print("FAILED " + str(e), file=sys.stderr)
        print("artefacts in " + args.artefacts, file=sys.stderr)
        keep = os.path.join(args.artefacts, "workdir")
        shutil.rmtree(keep, ignore_errors=True)
        shutil.copytree(workdir, keep)
        return 1
    finally:
        set_folder_locked(locked, False)
        shutil.rmtree(workdir, ignore_errors=True)
        shutil.rmtree(locked, ignore_errors=True)
        try:
            # No later start of the same quiz may find them.
            for kept in per_user_progress(os.path.splitext(os.path.basename(args.quiz))[0]):
                os.remove(kept)
        except Failure:
            pass
    print("passed; screenshots in " + args.artefacts)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
