"""The workbench as a teacher uses it, under Wine's virtual desktop: the sample text quiz's
source given as the program's argument (a file dropped on its icon), a question chosen with
a click and the arrow key, an answer tried, the quiz checked, previewed in the player and
built with its buttons, a
second build refused at the question it asks, a damaged source chosen in the file dialog.
Then two quizzes made from nothing: a text quiz of 20 questions typed into the table, and a
picture quiz from a folder of photos ("Depuis un dossier…"), each saved under a name with
spaces and accents, checked, built and opened in the player.
Its windows are read back with lumio-probe; screenshots are kept as artefacts.

    workbench_as_teacher.py --workbench lumio-atelier.exe --probe lumio-probe.exe
        --maker lumio-maker.exe --sample capitales.toml --reference capitales.exe
        --artefacts DIR
The reference is the same sample built by lumio-maker: the workbench's build must equal it;
the quizzes made in the window must equal lumio-maker's builds of the sources it saved.
"""

import os
import shutil
import subprocess
import sys
import time
import tomllib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lumio_session as ls  # noqa: E402

# tools/workbench/controls.h
NEW, OPEN, SAVE, CHECK, PREVIEW, BUILD, OPEN_FOLDER, FROM_FOLDER = 101, 102, 103, 105, 106, 107, 108, 109
TITLE, AUTHOR, PROMPT, ANSWER, ADD, TRY_EDIT, VERDICT = 201, 202, 302, 303, 308, 401, 403
TABLE, STATUS = 301, 502
IDNO = 7
DAMAGED = b'[quiz\ntitle = "Cass\xc3\xa9\n'


# The text quiz a teacher types in: 20 questions, accents in prompts and answers.
TYPED_TITLE = "Capitales d'Europe"
TYPED_AUTHOR = "Mme Lef\u00e8vre"
TYPED = [("Capitale de la France ?", "Paris"), ("Capitale de l'Espagne ?", "Madrid"),
         ("Capitale de l'Italie ?", "Rome"), ("Capitale de l'Allemagne ?", "Berlin"),
         ("Capitale du Portugal ?", "Lisbonne"), ("Capitale de la Belgique ?", "Bruxelles"),
         ("Capitale de la Suisse ?", "Berne"), ("Capitale de l'Autriche ?", "Vienne"),
         ("Capitale de la Gr\u00e8ce ?", "Ath\u00e8nes"), ("Capitale de la Pologne ?", "Varsovie"),
         ("Capitale de la Su\u00e8de ?", "Stockholm"), ("Capitale de la Norv\u00e8ge ?", "Oslo"),
         ("Capitale du Danemark ?", "Copenhague"), ("Capitale de l'Irlande ?", "Dublin"),
         ("Capitale de la Hongrie ?", "Budapest"), ("Capitale de la Finlande ?", "Helsinki"),
         ("Capitale du Japon ?", "Tokyo"), ("Capitale du Canada ?", "Ottawa"),
         ("Capitale de l'\u00c9gypte ?", "Le Caire"), ("Capitale du P\u00e9rou ?", "Lima")]
# The photos of the picture quiz: names, and sizes as a phone or a scanner gives them.
PHOTOS = [("chat", "640x480"), ("cheval", "1200x900"), ("chien", "800x600"),
          ("lapin", "320x240"), ("mouton", "1024x768"), ("vache", "480x640")]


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

    def type_into(self, cid, text, what):
        """Clicks a field, types the text and waits until the field holds it."""
        self.click(cid)
        ls.press("ctrl+a")
        ls.type_text(text)
        want = text.encode("cp1252")
        self.wait_text(cid, what, lambda t: t == want, timeout=30)

    def choose_in_dialog(self, what, path):
        """A file or folder dialog: the path typed into the box it opens on (none: the name
        it proposes kept), then Enter."""
        self.dialog(what)
        time.sleep(1)
        if path:
            ls.press("ctrl+a")
            ls.type_text(windows_path(path))
        ls.press("Return")

    def build(self, output):
        """Construire; waits for its outcome and for the executable."""
        self.click(BUILD)
        self.wait_text(STATUS, f"the build of {os.path.basename(output)}",
                       lambda t: t.startswith(b"Quiz construit"), timeout=120)
        if not os.path.isfile(output):
            raise ls.SessionError(f"the workbench says it built the quiz, but there is no {output}")


def maker_build(args, source, output, work):
    """lumio-maker's build of a source, for comparing with the workbench's."""
    with open(os.path.join(work, "maker.log"), "w+b") as log:
        code = subprocess.run(["wine", os.path.abspath(args.maker), "build", windows_path(source), "-o", windows_path(output)],
                              cwd=work, stdin=subprocess.DEVNULL, stdout=log, stderr=log, timeout=120).returncode
        log.seek(0)
        said = log.read().decode("utf-8", "replace")
    if code != 0:
        raise ls.SessionError(f"lumio-maker could not build {source}: {said}")


def same_bytes(built, reference, what):
    with open(built, "rb") as f, open(reference, "rb") as g:
        if f.read() != g.read():
            raise ls.SessionError(f"{what}: the workbench's quiz differs from lumio-maker's build of its source")


def open_in_player(args, exe, title, texts, shot):
    """The built quiz started as a pupil starts it: its window captioned with the title, and
    every text given among its windows."""
    player = ls.Desktop(exe, args.probe, os.path.dirname(exe), "lumio-atelier-quiz-%d" % os.getpid())
    try:
        player.start()
        main = player.main_window(timeout=90, caption=title.encode("cp1252"))
        want = {t.encode("cp1252") for t in texts}
        player.wait_for(f"the quiz's texts in {os.path.basename(exe)}", lambda ws: want <= {
            ls.text_bytes(w) for w in ws}, 30)
        player.screenshot(shot, main)
        player.post(main["hwnd"], ls.WM_CLOSE)
        if not player.wait_exit(30):
            raise ls.SessionError(f"{exe} did not end within 30 s after WM_CLOSE")
    finally:
        player.stop()


def make_photos(folder):
    """JPEG photos of different sizes, made with ImageMagick (as the screenshots are)."""
    os.makedirs(folder)
    for seed, (name, size) in enumerate(PHOTOS, 1):
        subprocess.run(["convert", "-seed", str(seed), "-size", size, "plasma:fractal", "-blur", "0x2",
                        "-quality", "85", os.path.join(folder, name + ".jpg")], check=True, timeout=60)


def save_as(bench, source, typed_name):
    """Saves through « Enregistrer »'s dialog (the name typed, or the one it proposes when
    typed_name is None) and gives the source the workbench wrote at `source`, read."""
    bench.click(SAVE)
    bench.choose_in_dialog("the save dialog", typed_name)
    bench.wait_text(STATUS, f"{os.path.basename(source)} saved", lambda t: t.startswith(b"Enregistr\xe9"))
    with open(source, "rb") as f:
        return tomllib.load(f)


def built_as_the_builder(args, built, source, work, name, what):
    """The quiz the workbench built is byte for byte the one lumio-maker builds of its source
    (into work/NAME-reference.exe)."""
    reference = os.path.join(work, name + "-reference.exe")
    maker_build(args, source, reference, work)
    same_bytes(built, reference, what)


def typed_quiz(args, bench, work):
    """A text quiz of 20 questions typed into the table, saved, checked, built and opened."""
    bench.click(NEW)
    bench.wait_text(STATUS, "the new quiz", lambda t: t.startswith(b"Nouveau quiz"))
    bench.type_into(TITLE, TYPED_TITLE, "the typed title")
    bench.type_into(AUTHOR, TYPED_AUTHOR, "the typed author")
    for n, (prompt, answer) in enumerate(TYPED):
        if n:
            bench.click(ADD)
            # The added row is the one the fields below the table now edit.
            bench.wait_text(PROMPT, f"an empty row {n + 1}", lambda t: t == b"")
        bench.type_into(PROMPT, prompt, f"question {n + 1} typed")
        bench.type_into(ANSWER, answer, f"answer {n + 1} typed")
    source = os.path.join(work, "Capitales du monde \u00e9t\u00e9.toml")
    saved = save_as(bench, source, source)
    got = [(q["prompt"], q["answer"]) for q in saved["question"]]
    if got != TYPED or saved["quiz"]["title"] != TYPED_TITLE or saved["quiz"]["author"] != TYPED_AUTHOR:
        raise ls.SessionError(f"the saved source holds {saved['quiz']} and {got}")
    bench.click(CHECK)
    bench.wait_text(STATUS, "the check's outcome", lambda t: t.startswith(b"V\xe9rification"))
    built = source[:-len(".toml")] + ".exe"
    bench.build(built)
    time.sleep(1)
    bench.desktop.screenshot(os.path.join(args.artefacts, "workbench-typed.png"), bench.main)
    built_as_the_builder(args, built, source, work, "typed", "the typed quiz")
    open_in_player(args, built, TYPED_TITLE, [p for p, _ in TYPED],
                   os.path.join(args.artefacts, "player-typed.png"))


def picture_quiz(args, bench, work):
    """A picture quiz from a folder of photos: one question per photo, its answer from the
    file's name; saved beside them, built, opened."""
    photos = os.path.join(work, "Mes photos \u00e9t\u00e9")
    make_photos(photos)
    bench.click(FROM_FOLDER)
    bench.choose_in_dialog("the folder dialog", photos)
    bench.wait_text(STATUS, "the quiz made from the folder",
                    lambda t: t.startswith(b"Nouveau quiz") and "Mes photos \u00e9t\u00e9".encode("cp1252") in t)
    bench.wait_text(ANSWER, "the first photo's answer", lambda t: t == b"chat")
    time.sleep(1)
    bench.desktop.screenshot(os.path.join(args.artefacts, "workbench-from-folder.png"), bench.main)
    # Saving proposes the folder's name, beside the photos.
    source = os.path.join(photos, "Mes photos \u00e9t\u00e9.toml")
    saved = save_as(bench, source, None)
    got = [(q.get("picture"), q.get("answer")) for q in saved["question"]]
    want = [(n + ".jpg", n) for n, _ in PHOTOS]
    if saved["quiz"].get("kind") != "picture" or got != want:
        raise ls.SessionError(f"the picture quiz's source holds {saved['quiz']} and {got}, want {want}")
    built = source[:-len(".toml")] + ".exe"
    bench.build(built)
    built_as_the_builder(args, built, source, work, "pictures", "the picture quiz")
    open_in_player(args, built, "Mes photos \u00e9t\u00e9", [], os.path.join(args.artefacts, "player-pictures.png"))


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

        typed_quiz(args, bench, work)
        picture_quiz(args, bench, work)

        desktop.post(bench.main["hwnd"], ls.WM_CLOSE)
        if not desktop.wait_exit(30):
            raise ls.SessionError("the workbench did not end within 30 s after WM_CLOSE")
    finally:
        desktop.stop()
    print("workbench_as_teacher: ok; screenshots in " + os.path.abspath(args.artefacts))


def main():
    parser = ls.run_arguments(__doc__, "--workbench", "--probe", "--maker", "--sample", "--reference",
                              "--artefacts")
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
