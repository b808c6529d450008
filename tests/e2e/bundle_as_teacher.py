#!/usr/bin/env python3
"""The Windows bundle, used as a teacher would on a PC that has nothing else.

    bundle_as_teacher.py --bundler scripts/lib/bundle.py --source-dir SRC --build-dir BUILD
                         --version X.Y.Z --probe lumio-probe.exe --artefacts DIR

1. The bundler writes lumio-X.Y.Z-win32.zip; Info-ZIP's unzip (a reader other than the
   writer's) unpacks it into an empty folder, with every file a teacher needs: the builder,
   the workbench,
   the guides, every sample's source and media (as its source names them) and every sample
   built; the text files have CR LF line ends and none of the guides' <!-- --> notes.
2. In a fresh Wine prefix (no fonts, no earlier builds, nothing of the project), the
   unzipped builder builds every sample from the unzipped folder, with the Windows paths a
   teacher types; each quiz it writes carries no symbol table (a stripped player). Every
   file its help and its messages name, in English and in French, is in the bundle.
3. The quiz built there and one quiz shipped built are opened: each shows its main window
   captioned with its source's title, and ends on WM_CLOSE. The unzipped workbench opens
   the shipped sample's source given as its argument and shows the quiz's title.
Needs the display of scripts/test-bench's Wine session; makes and removes its own prefix.
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import tomllib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lumio_session as ls  # noqa: E402

TEXT_FILES = ["LISEZMOI.txt", "README.txt", "FORMAT-DES-QUIZ.txt", "quiz-format.txt", "NOUVEAUTES.txt", "LICENSE.txt"]
# A file name as a help text or a message gives it: "LISEZMOI.txt", "quiz-format.txt".
NAMED_FILE = re.compile(rb"[A-Za-z0-9_-]+\.(?:txt|md)\b")
MEDIA_FIELDS = ("picture", "solved-picture", "clip")
OPENED_BUILT = "capitales"   # built by the teacher from the bundle, then opened
OPENED_SHIPPED = "formes"    # shipped built in the bundle, opened as it is


class Checks:
    def __init__(self):
        self.failures = []

    def true(self, what, condition):
        if not condition:
            self.failures.append(what)
        return condition


def load_source(path):
    with open(path, "rb") as f:
        return tomllib.load(f)


def samples(source_dir):
    root = os.path.join(source_dir, "samples")
    return sorted(n for n in os.listdir(root)
                  if os.path.isfile(os.path.join(root, n, n + ".toml")))


def expected_files(source_dir):
    """What a teacher needs, from the repository's own samples (not from the bundler)."""
    want = ["lumio-maker.exe", "lumio-atelier.exe"] + TEXT_FILES
    for name in samples(source_dir):
        quiz = load_source(os.path.join(source_dir, "samples", name, name + ".toml"))
        want.append(f"samples/{name}/{name}.toml")
        for q in quiz.get("question", []):
            want += [f"samples/{name}/{q[f]}" for f in MEDIA_FIELDS if f in q]
        want.append(f"quizzes/{name}.exe")
    return sorted(set(want))


def pe_symbol_table(path):
    """(PointerToSymbolTable, NumberOfSymbols) of a PE file's COFF header."""
    with open(path, "rb") as f:
        data = f.read(4096)
    (pe,) = struct.unpack_from("<I", data, 0x3C)
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError(f"{path} is not a PE file")
    return struct.unpack_from("<II", data, pe + 4 + 8)


def unpack(args, work, check):
    dist = os.path.join(work, "dist")
    zip_path = os.path.join(dist, f"lumio-{args.version}-win32.zip")
    made = subprocess.run([sys.executable, args.bundler, "--source-dir", args.source_dir,
                           "--build-dir", args.build_dir, "--version", args.version,
                           "--out-dir", dist], capture_output=True, text=True)
    if not check.true(f"the bundler failed: {made.stderr.strip()}", made.returncode == 0):
        return None
    check.true(f"the bundler left more than the zip in its folder: {os.listdir(dist)}",
               os.listdir(dist) == [os.path.basename(zip_path)])
    teacher = os.path.join(work, "teacher")
    os.makedirs(teacher)
    unzipped = subprocess.run(["unzip", "-q", zip_path, "-d", teacher],
                              capture_output=True, text=True)
    if not check.true(f"unzip failed: {unzipped.stderr.strip()}", unzipped.returncode == 0):
        return None
    top = os.listdir(teacher)
    folder_name = f"lumio-{args.version}-win32"
    if not check.true(f"the zip holds {top}, want one folder {folder_name}", top == [folder_name]):
        return None
    folder = os.path.join(teacher, folder_name)
    got = sorted(os.path.relpath(os.path.join(d, f), folder).replace(os.sep, "/")
                 for d, _, files in os.walk(folder) for f in files)
    want = expected_files(args.source_dir)
    missing = sorted(set(want) - set(got))
    extra = sorted(set(got) - set(want))
    check.true(f"missing from the bundle: {missing}", not missing)
    check.true(f"unexpected in the bundle: {extra}", not extra)
    # Sample sources stay byte for byte as the repository has them: they are sources to copy.
    for name in want:
        if name.startswith("samples/") and name.endswith(".toml") and name in got:
            with open(os.path.join(folder, name), "rb") as f, \
                    open(os.path.join(args.source_dir, name), "rb") as g:
                check.true(f"{name} differs from the repository's", f.read() == g.read())
    for name in TEXT_FILES:
        path = os.path.join(folder, name)
        if os.path.exists(path):
            with open(path, "rb") as f:
                data = f.read()
            check.true(f"{name} is empty", data.strip())
            check.true(f"{name} has a line end that is not CR LF",
                       data.count(b"\n") == data.count(b"\r\n"))
            check.true(f"{name} still holds a note for the guide's writers",
                       b"<!--" not in data and b"-->" not in data)
    return folder


def fresh_prefix(work):
    prefix = os.path.join(work, "prefix")
    os.makedirs(prefix)
    os.environ["WINEPREFIX"] = prefix
    os.environ["WINEARCH"] = "win32"
    with open(os.path.join(work, "wineboot.log"), "wb") as log:
        subprocess.run(["wine", "wineboot", "-i"], stdin=subprocess.DEVNULL, stdout=log,
                       stderr=log, timeout=180)
    ls.crash_dialog_off()
    return prefix


def build_samples(folder, source_dir, work, check):
    for name in samples(source_dir):
        exe = name + ".exe"
        # Output through files: the builder may start Wine's helpers, which keep pipes open.
        with open(os.path.join(work, f"build-{name}.log"), "w+b") as log:
            code = subprocess.run(["wine", "lumio-maker.exe", "build",
                                   f"samples\\{name}\\{name}.toml", "-o", exe],
                                  cwd=folder, stdin=subprocess.DEVNULL, stdout=log,
                                  stderr=log, timeout=120).returncode
            log.seek(0)
            said = log.read().decode("utf-8", "replace").strip()
        built = os.path.join(folder, exe)
        if not check.true(f"lumio-maker build {name} gave status {code}: {said}",
                          code == 0 and os.path.isfile(built)):
            continue
        pointer, count = pe_symbol_table(built)
        check.true(f"{exe} carries a symbol table of {count} entries at {pointer:#x}: "
                   "the player inside the builder is not stripped", pointer == 0 and count == 0)


def named_files_are_there(folder, work, check):
    """The help of every command and the message of an empty source, in both languages:
    each file name they give must be in the bundle, beside lumio-maker.exe."""
    with open(os.path.join(folder, "empty.toml"), "wb"):
        pass
    runs = [["help"]] + [["help", c] for c in ("build", "preview", "unpack", "check", "try")]
    runs.append(["build", "empty.toml"])
    named = set()
    try:
        for language in ("en", "fr"):
            for args in runs:
                with open(os.path.join(work, "help.log"), "w+b") as log:
                    subprocess.run(["wine", "lumio-maker.exe"] + args, cwd=folder,
                                   env=dict(os.environ, LUMIO_LANGUAGE=language),
                                   stdin=subprocess.DEVNULL, stdout=log, stderr=log, timeout=120)
                    log.seek(0)
                    named |= {m.decode() for m in NAMED_FILE.findall(log.read())}
    finally:
        os.unlink(os.path.join(folder, "empty.toml"))
    check.true("the builder's help names no guide at all", named)
    missing = sorted(n for n in named if not os.path.isfile(os.path.join(folder, n)))
    check.true(f"files the builder's help names that the bundle lacks: {missing}", not missing)


def open_quiz(exe, title, probe, artefacts, check):
    desktop = ls.Desktop(exe, probe, os.path.dirname(exe),
                         "lumio-bundle-%d" % os.getpid())
    try:
        desktop.start()
        # A fresh prefix can take seconds to start its services: the window may show
        # before its caption is set.
        main = desktop.main_window(timeout=90, caption=title)
        desktop.screenshot(os.path.join(artefacts, os.path.basename(exe) + ".png"), main)
        desktop.post(main["hwnd"], ls.WM_CLOSE)
        check.true(f"{exe} did not end within 30 s after WM_CLOSE", desktop.wait_exit(30))
    except ls.SessionError as e:
        check.true(f"{exe}: {e}", False)
    finally:
        desktop.stop()


def open_workbench(folder, name, title, probe, artefacts, check):
    """The workbench of the bundle, given a sample's source as a file dropped on its icon:
    the quiz's title stands in its form (control 201, tools/workbench/controls.h)."""
    exe = os.path.join(folder, "lumio-atelier.exe")
    source = "Z:" + os.path.join(folder, "samples", name, name + ".toml").replace("/", "\\")
    desktop = ls.Desktop(exe, probe, folder, "lumio-bundle-atelier-%d" % os.getpid(), args=[source])
    try:
        desktop.start()
        main = desktop.main_window(class_name="LumioAtelier", timeout=90)
        desktop.wait_for(f"the title {title!r} in the workbench's form", lambda ws: any(
            w["parent"] == main["hwnd"] and w["id"] == 201 and ls.text_bytes(w) == title for w in ws), 60)
        desktop.screenshot(os.path.join(artefacts, "lumio-atelier.png"), main)
        desktop.post(main["hwnd"], ls.WM_CLOSE)
        check.true("lumio-atelier.exe did not end within 30 s after WM_CLOSE", desktop.wait_exit(30))
    except ls.SessionError as e:
        check.true(f"lumio-atelier.exe: {e}", False)
    finally:
        desktop.stop()


def run(args, work, check):
    folder = unpack(args, work, check)
    if folder is None:
        return
    prefix = fresh_prefix(work)
    try:
        build_samples(folder, args.source_dir, work, check)
        named_files_are_there(folder, work, check)
        for exe, name in ((os.path.join(folder, OPENED_BUILT + ".exe"), OPENED_BUILT),
                          (os.path.join(folder, "quizzes", OPENED_SHIPPED + ".exe"),
                           OPENED_SHIPPED)):
            if not os.path.isfile(exe):
                continue  # already reported
            source = os.path.join(args.source_dir, "samples", name, name + ".toml")
            title = load_source(source)["quiz"]["title"].encode("cp1252")
            open_quiz(exe, title, args.probe, args.artefacts, check)
        source = os.path.join(args.source_dir, "samples", OPENED_SHIPPED, OPENED_SHIPPED + ".toml")
        open_workbench(folder, OPENED_SHIPPED, load_source(source)["quiz"]["title"].encode("cp1252"),
                       args.probe, args.artefacts, check)
    finally:
        # Only the server of the prefix made here.
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=prefix),
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=60)


def main(argv):
    parser = ls.run_arguments(__doc__, "--bundler", "--source-dir", "--build-dir", "--version",
                              "--probe", "--artefacts")
    args = parser.parse_args(argv[1:])
    shutil.rmtree(args.artefacts, ignore_errors=True)
    os.makedirs(args.artefacts)
    if not os.environ.get("DISPLAY"):
        print("DISPLAY is not set: run inside the Wine session (scripts/test-bench)",
              file=sys.stderr)
        return 1
    check = Checks()
    work = tempfile.mkdtemp(prefix="lumio-bundle-")
    try:
        run(args, work, check)
    finally:
        for log in (f for f in os.listdir(work) if f.endswith(".log")):
            shutil.copy(os.path.join(work, log), args.artefacts)
        shutil.rmtree(work, ignore_errors=True)
    if check.failures:
        print("FAILED\n  " + "\n  ".join(check.failures), file=sys.stderr)
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
