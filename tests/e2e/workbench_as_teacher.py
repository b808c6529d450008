"""The workbench as a teacher uses it, under Wine's virtual desktop: the sample text quiz's
source given as the program's argument (a file dropped on its icon), a question chosen with
a click and the arrow key, an answer tried, the quiz checked, previewed in the player and
built with its buttons, a
second build refused at the question it asks, a damaged source chosen in the file dialog.
Its windows are read back with lumio-probe; screenshots are kept as artefacts.

    workbench_as_teacher.py --workbench lumio-atelier.exe --probe lumio-probe.exe
        --sample capitales.toml --reference capitales.exe --artefacts DIR
The reference is the same sample built by lumio-maker: the workbench's build must equal it.
"""

import os
import shutil
import sys
import time
import tomllib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lumio_session as ls  # noqa: E402

# tools/workbench/controls.h
OPEN, CHECK, PREVIEW, BUILD, OPEN_FOLDER = 102, 105, 106, 107, 108
TITLE, PROMPT, TRY_EDIT, VERDICT = 201, 302, 401, 403
TABLE, STATUS = 301, 502
IDNO = 7
DAMAGED = b'[quiz\ntitle = "Cass\xc3\xa9\n'


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Bench:
    def __init__(self, desktop):
        self.desktop = desktop
        self.main = desktop.main_window(class_name="LumioAtelier")

    def control(self, cid, windows=None):
        for w in windows or self.desktop.windows():
            if w["parent"] == self.main["hwnd"] and w["id"] == cid:
                return w
        raise ls.SessionError(f"no control {cid} in the workbench")

    def wait_text(self, cid, what, predicate, timeout=60):
        def find(ws):
            try:
                c = self.control(cid, ws)
            except ls.SessionError:
                return None
            return c if predicate(ls.text_bytes(c)) else None
        try:
            return self.desktop.wait_for(what, find, timeout)
        except ls.SessionError as e:
            shown = ls.text_bytes(self.control(cid))
            raise ls.SessionError(f"{e}; control {cid} reads {shown!r}")

    def click(self, cid):
        r = self.control(cid)["screen"]
        self.desktop.click((r[0] + r[2]) // 2, (r[1] + r[3]) // 2)

    def dialog(self, what):
        """The top-level dialog the workbench opened (a question, the file dialog)."""
        return self.desktop.wait_for(what, lambda ws: next(
            (w for w in ws if w["parent"] == "0x0" and w["class"] == "#32770" and w["visible"]), None), 60)


def run(args):
    work = os.path.join(os.path.abspath(args.artefacts), "work")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shutil.copy(args.workbench, work)
    source = os.path.join(work, "capitales.toml")
    shutil.copy(args.sample, source)
    with open(args.sample, "rb") as f:
        quiz = tomllib.load(f)
    questions = quiz["question"]
    built = os.path.join(work, "capitales.exe")

    desktop = ls.Desktop(os.path.join(work, os.path.basename(args.workbench)), args.probe, work,
                         "lumio-atelier-%d" % os.getpid(), args=[windows_path(source)])
    try:
        desktop.start()
        bench = Bench(desktop)
        title = quiz["quiz"]["title"].encode("cp1252")
        bench.wait_text(TITLE, "the sample's title in the form", lambda t: t == title)
        # The workbench's own French, in the player's code page.
        check_text = ls.text_bytes(bench.control(CHECK))
        if check_text != b"V\xe9rifier":
            raise ls.SessionError(f"the check button reads {check_text!r}")
        # The sample has comments: the teacher is told they would not be kept.
        bench.wait_text(STATUS, "the note about a source written by hand", lambda t: b"\xe0 la main" in t)

        # The second question, with a click on the first row and the arrow key.
        table = bench.control(TABLE)
        header = next(w for w in desktop.windows() if w["parent"] == table["hwnd"] and w["class"] == "SysHeader32")
        desktop.click((table["screen"][0] + table["screen"][2]) // 2, header["screen"][3] + 6)
        first = questions[0]["prompt"].encode("cp1252")
        bench.wait_text(PROMPT, "the first question in the row editor", lambda t: t == first)
        ls.press("Down")
        second = questions[1]["prompt"].encode("cp1252")
        bench.wait_text(PROMPT, "the second question in the row editor", lambda t: t == second)

        # Essayer: the player's verdicts for a right and a wrong answer.
        bench.click(TRY_EDIT)
        ls.type_text(questions[1]["answer"].lower())
        ls.press("Return")
        bench.wait_text(VERDICT, "BRAVO for the right answer", lambda t: t == b"BRAVO")
        ls.press("End")
        ls.press("shift+Home")
        ls.type_text("Loire")
        ls.press("Return")
        bench.wait_text(VERDICT, "FAUX for a wrong answer", lambda t: t == b"FAUX")

        bench.click(CHECK)
        bench.wait_text(STATUS, "the check's outcome", lambda t: t.startswith(b"V\xe9rification"))

        # Aperçu: the quiz opens in the player (from a temporary folder); closing it ends the
        # preview and the workbench says so.
        bench.click(PREVIEW)
        quiz_window = desktop.main_window(class_name="WindowsApp", timeout=120)
        if ls.text_bytes(quiz_window) != title:
            raise ls.SessionError(f"the preview's window reads {ls.text_bytes(quiz_window)!r}")
        desktop.post(quiz_window["hwnd"], ls.WM_CLOSE)
        bench.wait_text(STATUS, "the end of the preview", lambda t: t.startswith(b"Aper\xe7u ferm\xe9"))
        if os.path.exists(built):
            raise ls.SessionError("the preview wrote capitales.exe beside the source")

        # Construire: NAME.exe beside the source, the same quiz as lumio-maker builds.
        bench.click(BUILD)
        bench.wait_text(STATUS, "the build's outcome", lambda t: t.startswith(b"Quiz construit"), timeout=120)
        with open(built, "rb") as f, open(args.reference, "rb") as g:
            if f.read() != g.read():
                raise ls.SessionError("the workbench's capitales.exe differs from lumio-maker's")
        if not bench.control(OPEN_FOLDER)["enabled"]:
            raise ls.SessionError("\"Ouvrir le dossier\" is not enabled after the build")
        time.sleep(1)
        bench.main = desktop.main_window(class_name="LumioAtelier")
        desktop.screenshot(os.path.join(args.artefacts, "workbench-built.png"), bench.main)

        # A second build asks before replacing; "No" leaves the quiz as it was.
        stamp = os.stat(built).st_mtime_ns
        bench.click(BUILD)
        question = bench.dialog("the question before replacing capitales.exe")
        desktop.screenshot(os.path.join(args.artefacts, "workbench-replace-question.png"))
        no = next(w for w in desktop.windows() if w["parent"] == question["hwnd"] and w["id"] == IDNO)
        desktop.click((no["screen"][0] + no["screen"][2]) // 2, (no["screen"][1] + no["screen"][3]) // 2)
        desktop.wait_for("the question closed", lambda ws: not any(
            w["hwnd"] == question["hwnd"] and w["visible"] for w in ws), 30)
        if os.stat(built).st_mtime_ns != stamp:
            raise ls.SessionError("capitales.exe was written although the teacher said no")

        # A damaged source, chosen in the file dialog: a French message, nothing changed.
        damaged = os.path.join(work, "abime.toml")
        with open(damaged, "wb") as f:
            f.write(DAMAGED)
        bench.click(OPEN)
        bench.dialog("the file dialog")
        time.sleep(1)
        ls.type_text(windows_path(damaged))
        ls.press("Return")
        bench.wait_text(STATUS, "the message about the damaged source",
                        lambda t: b"abime.toml" in t and b"ne peut pas \xeatre ouvert" in t)
        bench.wait_text(TITLE, "the open quiz kept", lambda t: t == title)
        with open(damaged, "rb") as f:
            if f.read() != DAMAGED:
                raise ls.SessionError("the damaged source was changed")
        time.sleep(1)
        desktop.screenshot(os.path.join(args.artefacts, "workbench-damaged.png"), bench.main)

        desktop.post(bench.main["hwnd"], ls.WM_CLOSE)
        if not desktop.wait_exit(30):
            raise ls.SessionError("the workbench did not end within 30 s after WM_CLOSE")
    finally:
        desktop.stop()
    print("workbench_as_teacher: ok; screenshots in " + os.path.abspath(args.artefacts))


def main():
    parser = ls.run_arguments(__doc__, "--workbench", "--probe", "--sample", "--reference", "--artefacts")
    args = parser.parse_args()
    # A French teacher's workbench: its texts follow the user's language, which this variable
    # chooses whatever the language of the test session's Windows.
    os.environ["LUMIO_LANGUAGE"] = "fr"
    os.makedirs(args.artefacts, exist_ok=True)
    try:
        run(args)
    except ls.SessionError as e:
        print("workbench_as_teacher: " + str(e), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
