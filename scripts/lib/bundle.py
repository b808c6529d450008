#!/usr/bin/env python3
"""Puts the download for Windows teachers together: one zip that holds everything needed to
make and play quizzes on a Windows PC, with nothing else installed.

    bundle.py --source-dir DIR --build-dir BUILD/win32 --version X.Y.Z --out-dir FOLDER

writes FOLDER/lumio-X.Y.Z-win32.zip (the name is made here only). Inside, under one folder
lumio-X.Y.Z-win32/:

    lumio-maker.exe              the builder, the player inside it
    LISEZMOI.txt                 the teachers' guide, in French (docs/lisezmoi.md)
    lumio-atelier.exe            the workbench: the builder in a window, in French
    README.txt                   making and playing a quiz on Windows (docs/windows.md)
    FORMAT-DES-QUIZ.txt          the source format for teachers, in French (docs/format-des-quiz.md)
    quiz-format.txt              the source format, in English (docs/quiz-format.md)
    NOUVEAUTES.txt               what changed, for users, in French (docs/nouveautes.md)
    LICENSE.txt
    samples/NAME/NAME.toml       every sample's source, beside its pictures or clips
    quizzes/NAME.exe             every sample, built

The developers' changelog (CHANGELOG.md) stays in the repository. Text files lose their
<!-- --> notes (left for the guides' writers) and get CR LF line ends (older Notepads show
LF-only files as one line); sample sources stay byte for byte as they are in the repository. Any missing input stops the run
with its name, before the zip is written: a bundle is complete or not made at all.
Used by scripts/package and by the bundle's end-to-end test.
"""

import argparse
import os
import re
import sys
import tempfile
import tomllib
import zipfile

# (name in the bundle, file in the source tree)
TEXTS = [
    ("LISEZMOI.txt", "docs/lisezmoi.md"),
    ("README.txt", "docs/windows.md"),
    ("FORMAT-DES-QUIZ.txt", "docs/format-des-quiz.md"),
    ("quiz-format.txt", "docs/quiz-format.md"),
    ("NOUVEAUTES.txt", "docs/nouveautes.md"),
    ("LICENSE.txt", "LICENSE"),
]
MEDIA_FIELDS = ("picture", "solved-picture", "clip")
STAMP = (2026, 1, 1, 0, 0, 0)


class MissingInput(Exception):
    pass


def without_notes(data):
    """The text without its <!-- ... --> notes: they are for the people who write the guide."""
    return re.sub(rb"<!--.*?-->\s*", b"", data, flags=re.S)


def crlf(data):
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError as e:
        raise MissingInput(f"{path}: {e.strerror.lower()}") from None


def sample_names(source_dir):
    root = os.path.join(source_dir, "samples")
    return sorted(n for n in os.listdir(root)
                  if os.path.isfile(os.path.join(root, n, n + ".toml")))


def media_of(source):
    """The media file names a sample source uses, in the order it names them."""
    quiz = tomllib.loads(source.decode("utf-8"))
    names = []
    for question in quiz.get("question", []):
        for field in MEDIA_FIELDS:
            value = question.get(field)
            if isinstance(value, str) and value not in names:
                names.append(value)
    return names


def entries(source_dir, build_dir):
    """Every (name in the bundle, bytes) pair; raises MissingInput for the first file
    that is not there."""
    out = [("lumio-maker.exe", read(os.path.join(build_dir, "tools", "maker", "lumio-maker.exe"))),
           ("lumio-atelier.exe", read(os.path.join(build_dir, "tools", "workbench", "lumio-atelier.exe")))]
    for name, path in TEXTS:
        out.append((name, crlf(without_notes(read(os.path.join(source_dir, path))))))
    samples_built = os.path.join(build_dir, "samples")
    for sample in sample_names(source_dir):
        source = read(os.path.join(source_dir, "samples", sample, sample + ".toml"))
        out.append((f"samples/{sample}/{sample}.toml", source))
        # Media are made at build time, beside the build tree's copy of the source.
        for medium in media_of(source):
            out.append((f"samples/{sample}/{medium}",
                        read(os.path.join(samples_built, sample, medium))))
        out.append((f"quizzes/{sample}.exe", read(os.path.join(samples_built, sample + ".exe"))))
    return out


def write_zip(path, top, items):
    """Written beside its final place and renamed: an interrupted run leaves no half zip."""
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    fd, partial = tempfile.mkstemp(dir=folder, suffix=".partial")
    try:
        with os.fdopen(fd, "wb") as raw, zipfile.ZipFile(raw, "w", zipfile.ZIP_DEFLATED) as z:
            # One fixed time stamp: the same inputs give the same zip, byte for byte.
            z.writestr(zipfile.ZipInfo(top + "/", date_time=STAMP), b"")
            for name, data in items:
                info = zipfile.ZipInfo(f"{top}/{name}", date_time=STAMP)
                info.compress_type = zipfile.ZIP_DEFLATED
                info.external_attr = 0o644 << 16
                z.writestr(info, data)
        # mkstemp makes the file private; a download is for everyone to read.
        umask = os.umask(0)
        os.umask(umask)
        os.chmod(partial, 0o666 & ~umask)
        os.replace(partial, path)
    except BaseException:
        os.unlink(partial)
        raise


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--build-dir", required=True, help="the cross build tree")
    parser.add_argument("--version", required=True)
    parser.add_argument("--out-dir", required=True, help="the folder the zip is written into")
    args = parser.parse_args(argv[1:])
    try:
        items = entries(args.source_dir, args.build_dir)
    except MissingInput as e:
        print(f"bundle: {e}; nothing written", file=sys.stderr)
        return 1
    top = f"lumio-{args.version}-win32"
    os.makedirs(args.out_dir, exist_ok=True)
    out = os.path.join(args.out_dir, top + ".zip")
    write_zip(out, top, items)
    print(f"bundle: wrote {out} ({len(items)} files)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
