"""The README's pictures are what the build makes: each is made again by --print and must be
the committed file, byte for byte. With LHA_UPDATE_GOLDEN set they are written instead."""

import argparse
import os
import subprocess
import sys
import unittest

parser = argparse.ArgumentParser()
parser.add_argument("--program", required=True)
parser.add_argument("--source", required=True)
ARGS, rest = parser.parse_known_args()

# The picture, and the screen it shows.
PICTURES = [
    ("docs/title-screen.svg", "title"),
    ("docs/adding-files.svg", "6"),
]


class ReadmePictures(unittest.TestCase):
    def test_each_picture_is_what_the_build_makes(self):
        for path, screen in PICTURES:
            with self.subTest(path=path):
                made = subprocess.run([ARGS.program, "--print", screen, "--format", "svg"],
                                      capture_output=True, timeout=60, check=True).stdout
                full_path = os.path.join(ARGS.source, path)
                if os.environ.get("LHA_UPDATE_GOLDEN"):
                    with open(full_path, "wb") as file:
                        file.write(made)
                    continue
                with open(full_path, "rb") as file:
                    committed = file.read()
                self.assertTrue(committed == made,
                                "%s differs from what the build makes "
                                "(run the test with LHA_UPDATE_GOLDEN=1 to rewrite it)" % path)

    def test_the_readme_shows_each_picture(self):
        with open(os.path.join(ARGS.source, "README.md"), encoding="utf-8") as file:
            readme = file.read()
        for path, _ in PICTURES:
            self.assertIn("](%s)" % path, readme)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + rest)
