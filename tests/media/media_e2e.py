#!/usr/bin/env python3
"""End to end, as a user: the sample audio and video quizzes play their first clip under Wine.

    media_e2e.py --samples DIR --probe lumio-probe.exe --artefacts DIR

For each of the two samples (sons: audio, couleurs: video): copies the quiz into a fresh
folder and starts it on Wine's virtual desktop; checks that no "no player" message came up;
clicks the play button of question 1 with a real mouse click; waits for "lumio1.mp3" /
"lumio1.avi" to appear in the quiz's folder holding the clip's exact bytes (the clip the
sample was built from); for the video, checks that the media host stands in the band above
question 1's answer area; takes a screenshot; closes the window and checks that no clip file
is left. Must run inside the Wine session of scripts/test-bench.

Wine 8's player shows video in a window of its own rather than inside the hosted control, so
for the video the check is the host's place, not the pixels in it.
"""

import json
import os
import shutil
import sys
import time
import tomllib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import lumio_session as ls  # noqa: E402

PLAY_BUTTON = 6000
MEDIA_HOST = 9900
VIDEO_BAND = 210
VIDEO_WIDTH = 260

SAMPLES = [("sons", ".mp3"), ("couleurs", ".avi")]


class Failure(Exception):
    pass


def first_clip(samples, name):
    with open(os.path.join(samples, name, name + ".toml"), "rb") as f:
        source = tomllib.load(f)
    return os.path.join(samples, name, source["question"][0]["clip"])


def wait_for_file(path, expected, timeout):
    """True once the file holds exactly the expected bytes."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            with open(path, "rb") as f:
                if f.read() == expected:
                    return True
        except OSError:
            pass
        time.sleep(0.3)
    return False


def play_sample(samples, probe, artefacts, name, ext):
    workdir = os.path.join(artefacts, name)
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    exe = os.path.join(workdir, name + ".exe")
    shutil.copyfile(os.path.join(samples, name + ".exe"), exe)
    with open(first_clip(samples, name), "rb") as f:
        clip = f.read()
    clip_file = os.path.join(workdir, "lumio1" + ext)

    desktop = ls.Desktop(exe, probe, workdir, "lumio-media-%s-%d" % (name, os.getpid()))
    try:
        desktop.start()
        main = desktop.main_window(timeout=90)
        time.sleep(1)
        windows = desktop.windows()
        with open(os.path.join(workdir, "windows-before.json"), "w") as f:
            json.dump(windows, f, indent=1)
        boxes = [w for w in windows if w["class"] == "#32770" and w["parent"] == "0x0"
                 and w["visible"] and w["hwnd"] != main["hwnd"]]
        messages = [w for w in windows if any(b["hwnd"] == w["parent"] for b in boxes)
                    and w["class"] == "Static" and "WindowMediaplayer" in w["text"]]
        if messages:
            raise Failure(f"{name}: the player was not found: {messages[0]['text']!r}")

        play = next((w for w in windows if w["id"] == PLAY_BUTTON + 1 and w["class"] == "Button"),
                    None)
        if not play:
            raise Failure(f"{name}: no play button {PLAY_BUTTON + 1}")
        left, top, right, bottom = play["screen"]
        desktop.click((left + right) // 2, (top + bottom) // 2)
        if not wait_for_file(clip_file, clip, 30):
            raise Failure(f"{name}: the click wrote no {os.path.basename(clip_file)} "
                          "with the clip's bytes")

        if ext == ".avi":
            time.sleep(1)
            windows = desktop.windows()
            host = next((w for w in windows if w["id"] == MEDIA_HOST and w["parent"] == play["parent"]),
                        None)
            play_now = next(w for w in windows if w["hwnd"] == play["hwnd"])
            if not host:
                raise Failure(f"{name}: no media host {MEDIA_HOST}")
            px, py = play_now["client"][0], play_now["client"][1]
            want = [px, py - VIDEO_BAND, px + VIDEO_WIDTH, py]
            if host["client"] != want or not host["visible"]:
                raise Failure(f"{name}: media host at {host['client']} "
                              f"(visible {host['visible']}), wanted {want}")
        time.sleep(1)
        desktop.screenshot(os.path.join(workdir, "playing.png"))

        desktop.post(main["hwnd"], ls.WM_CLOSE)
        if not desktop.wait_exit(60):
            raise Failure(f"{name}: the quiz did not end after WM_CLOSE")
        left_over = [f for f in os.listdir(workdir) if f.startswith("lumio") and f.endswith(ext)]
        if left_over:
            raise Failure(f"{name}: clip files left after closing: {left_over}")
    except ls.SessionError as e:
        raise Failure(f"{name}: {e}")
    finally:
        desktop.stop()
    print(f"{name}: clip 1 written and played, removed on closing")


def main(argv):
    parser = ls.run_arguments(__doc__, "--samples", "--probe", "--artefacts")
    args = parser.parse_args(argv[1:])
    failures = []
    for name, ext in SAMPLES:
        try:
            play_sample(args.samples, args.probe, args.artefacts, name, ext)
        except Failure as e:
            failures.append(str(e))
            print("FAIL " + str(e), file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
