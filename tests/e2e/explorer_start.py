#!/usr/bin/env python3
"""lumio-maker.exe started as Explorer starts it: in a console window of its own.

    explorer_start.py --maker lumio-maker.exe --source SAMPLE.toml --probe lumio-probe.exe
                      --artefacts DIR

1. A source dropped on the program's icon (its path the only argument): NAME.exe is written
   beside it, and the console window stays, with the program waiting, until a key is
   pressed; then the program ends.
2. Double-clicked (no argument): the console window stays with how to use it until a key.
Screenshots of both windows are kept, one run in English and one in French
(LUMIO_LANGUAGE). Wine starts a console program with a console of its own when `start`
asks for one, as Explorer does on Windows. Needs the display of scripts/test-bench.
"""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lumio_session as ls  # noqa: E402


class ProgramEnded(Exception):
    pass


def console_window(windows):
    return next((w for w in windows if w["parent"] == "0x0" and w["visible"]
                 and w["class"] == "WineConsoleClass"), None)


def run_case(args, name, arguments, built, language, failures):
    work = tempfile.mkdtemp(prefix="lumio-explorer-")
    os.environ["LUMIO_LANGUAGE"] = language
    try:
        maker = os.path.join(work, "lumio-maker.exe")
        shutil.copyfile(args.maker, maker)
        shutil.copyfile(args.source, os.path.join(work, "q.toml"))
        # `start /wait` gives the program a console of its own and returns when it ends;
        # the batch file then leaves a mark, so the end is seen without watching processes.
        ended = os.path.join(work, "ended.txt")
        with open(os.path.join(work, "run.bat"), "w", newline="\r\n") as f:
            f.write(f"start /wait lumio-maker.exe {' '.join(arguments)}\necho ended> ended.txt\n")
        desktop = ls.Desktop(maker, args.probe, work, "lumio-explorer-%d" % os.getpid(),
                             size=(800, 600), command=["cmd", "/c", "run.bat"])

        def waiting(what):
            if os.path.exists(ended):
                raise ProgramEnded(what)

        try:
            desktop.start()
            if built:
                desktop.wait_for(f"{built} beside q.toml",
                                 lambda ws: os.path.isfile(os.path.join(work, built)), 60)
                with open(os.path.join(work, built), "rb") as f:
                    if f.read(2) != b"MZ":
                        failures.append(f"{name}: {built} is not a program")
            window = desktop.wait_for("console window",
                                      lambda ws: waiting("its console window") or console_window(ws), 60)
            desktop.screenshot(os.path.join(args.artefacts, f"{name}-{language}.png"), window)
            waiting("a key")
            left, top, right, bottom = window["screen"]
            desktop.click((left + right) // 2, (top + bottom) // 2)
            ls.press("Return")
            desktop.wait_for("the program's end after a key", lambda ws: os.path.exists(ended), 30)
        except ProgramEnded as e:
            failures.append(f"{name}: the program ended before {e} (it waits for no key)")
        except ls.SessionError as e:
            failures.append(f"{name}: {e}")
        finally:
            desktop.stop()
    finally:
        os.environ.pop("LUMIO_LANGUAGE", None)
        shutil.rmtree(work, ignore_errors=True)


def main(argv):
    parser = ls.run_arguments(__doc__, "--maker", "--source", "--probe", "--artefacts")
    args = parser.parse_args(argv[1:])
    shutil.rmtree(args.artefacts, ignore_errors=True)
    os.makedirs(args.artefacts)
    failures = []
    for language in ("en", "fr"):
        run_case(args, "dropped-source", ["q.toml"], "q.exe", language, failures)
        run_case(args, "double-clicked", [], None, language, failures)
    if failures:
        print("FAILED\n  " + "\n  ".join(failures), file=sys.stderr)
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
