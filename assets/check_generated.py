#!/usr/bin/env python3
"""Runs every art generator into a temporary tree and compares what it writes with the committed
files, so a generator changed without its outputs (or an output edited by hand) is caught.

    python3 assets/check_generated.py

Each generator writes through artlib.write, which puts the files under GLIMMORA_ASSETS_OUT when
that is set. Exits 1 naming every file that differs, every generator that failed and every
generator that wrote nothing.
"""
import filecmp
import os
import subprocess
import sys
import tempfile

ASSETS = os.path.dirname(os.path.abspath(__file__))

GENERATORS = [
    "svg/brand.py",
    "svg/desktop/desktop.py",
    "svg/dressup/dressup.py",
    "svg/makeup/makeup.py",
    "svg/spa/spa.py",
    "svg/ui/buttons.py",
    "skeletons/gen_start.py",
    "girl-tools/build.py",
]


def written_files(root):
    for folder, _, names in os.walk(root):
        for name in names:
            yield os.path.relpath(os.path.join(folder, name), root)


def main():
    faults = []
    for generator in GENERATORS:
        with tempfile.TemporaryDirectory() as out:
            env = dict(os.environ, GLIMMORA_ASSETS_OUT=out, PYTHONDONTWRITEBYTECODE="1")
            run = subprocess.run([sys.executable, os.path.join(ASSETS, generator)], env=env,
                                 capture_output=True, text=True)
            if run.returncode != 0:
                faults.append("%s failed:\n%s" % (generator, run.stderr.strip()))
                continue
            files = sorted(written_files(out))
            if not files:
                faults.append("%s wrote nothing" % generator)
            for rel in files:
                committed = os.path.join(ASSETS, rel)
                if not os.path.exists(committed):
                    faults.append("%s writes assets/%s, which is not committed" % (generator, rel))
                elif not filecmp.cmp(os.path.join(out, rel), committed, shallow=False):
                    faults.append("%s writes assets/%s differently from the committed file" % (generator, rel))
    for fault in faults:
        print(fault)
    if faults:
        print("run the generators named and commit what they write (assets/README.md)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
