#!/usr/bin/env python3
"""Packaging of the player: what a user gets when they copy lumio.exe somewhere.

    check_packaging.py --player lumio.exe --probe lumio-probe.exe --artefacts DIR

1. Its headers make it a 32-bit Windows GUI program for the i386: a PE32 executable image
   (not a DLL) for machine 0x14C, subsystem 2.
2. It imports Windows system DLLs only (no MinGW runtime DLL has to travel with it).
3. Started under Wine without a quiz, it shows the loader's message "Reponses non trouv\\xE9es"
   (Windows-1252 bytes) captioned "Lumio" before any window; after OK the main window opens
   with the fallback quiz's title, and closes on WM_CLOSE.
Needs the Wine session of scripts/test-bench for step 3.
"""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lumio_session as ls  # noqa: E402
import pe_file  # noqa: E402

# DLLs every Windows since XP carries in its system folder.
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "comdlg32.dll", "ole32.dll",
    "oleaut32.dll", "shell32.dll", "shlwapi.dll", "advapi32.dll", "version.dll", "winmm.dll",
    "msvcrt.dll",
}
NO_QUIZ_TEXT = b"Reponses non trouv\xe9es"
FALLBACK_TITLE = b"Nom du lumio"


def check_headers(player, failures):
    """The file type and the imports, from the executable's own headers."""
    try:
        pe = pe_file.read_pe(player)
    except (OSError, pe_file.PeError) as e:
        failures.append(f"{player} is not a readable Windows executable: {e}")
        return
    want = {
        "machine": (pe.machine, pe_file.IMAGE_FILE_MACHINE_I386),
        "optional header magic (PE32)": (pe.magic, pe_file.PE32_MAGIC),
        "subsystem (Windows GUI)": (pe.subsystem, pe_file.IMAGE_SUBSYSTEM_WINDOWS_GUI),
    }
    for what, (got, expected) in want.items():
        if got != expected:
            failures.append(f"{what} is {got:#x}, want {expected:#x}")
    if not pe.characteristics & pe_file.IMAGE_FILE_EXECUTABLE_IMAGE:
        failures.append(f"characteristics {pe.characteristics:#x} do not mark an executable image")
    if pe.characteristics & pe_file.IMAGE_FILE_DLL:
        failures.append(f"characteristics {pe.characteristics:#x} mark a DLL")
    if not pe.imports:
        failures.append("the import table names no DLL at all")
    foreign = sorted(d for d in pe.imports if d.lower() not in SYSTEM_DLLS)
    if foreign:
        failures.append("imports DLLs that are not Windows system DLLs: " + ", ".join(foreign))


def message_box(windows):
    """The loader's box: a top-level dialog captioned "Lumio"."""
    return next((w for w in windows if w["parent"] == "0x0" and w["class"] == "#32770"
                 and ls.text_bytes(w) == b"Lumio" and w["visible"]), None)


def check_no_quiz_run(player, probe, artefacts, failures):
    workdir = tempfile.mkdtemp(prefix="lumio-pkg-")
    exe = os.path.join(workdir, "lumio.exe")
    shutil.copyfile(player, exe)
    desktop = ls.Desktop(exe, probe, workdir, "lumio-pkg-%d" % os.getpid())
    try:
        desktop.start()
        box = desktop.wait_for('message box captioned "Lumio"', message_box, 60)
        windows = desktop.windows()
        desktop.screenshot(os.path.join(artefacts, "no-quiz-message.png"))
        texts = [ls.text_bytes(w) for w in windows
                 if w["parent"] == box["hwnd"] and w["class"].lower() == "static" and w["text"]]
        if NO_QUIZ_TEXT not in texts:
            failures.append(f"the box's texts are {texts!r}, want {NO_QUIZ_TEXT!r}")
        if any(w["class"] == "WindowsApp" for w in windows):
            failures.append("the main window exists while the loader's message is shown")
        desktop.post(box["hwnd"], ls.WM_COMMAND, ls.IDOK)
        main = desktop.main_window(timeout=60)
        if ls.text_bytes(main) != FALLBACK_TITLE:
            failures.append(f"main window caption {ls.text_bytes(main)!r}, want {FALLBACK_TITLE!r}")
        desktop.post(main["hwnd"], ls.WM_CLOSE)
        if not desktop.wait_exit(30):
            failures.append("the player did not end within 30 s after WM_CLOSE")
    except ls.SessionError as e:
        failures.append(str(e))
    finally:
        desktop.stop()
        shutil.rmtree(workdir, ignore_errors=True)


def main(argv):
    parser = ls.run_arguments(__doc__, "--player", "--probe", "--artefacts")
    args = parser.parse_args(argv[1:])
    os.makedirs(args.artefacts, exist_ok=True)
    failures = []
    check_headers(args.player, failures)
    check_no_quiz_run(args.player, args.probe, args.artefacts, failures)
    if failures:
        print("FAILED\n  " + "\n  ".join(failures), file=sys.stderr)
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
