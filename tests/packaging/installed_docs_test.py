"""packaging/installed_docs.cmake, which writes the documents installed beside the README: a
link to a document installed with it is kept, one to a file left out of the install becomes
a mention of that file in the sources, and the rest of the text is copied as it is."""

import os
import tempfile
import unittest

from packaging_common import parse_arguments, run

ARGS, ARGV = parse_arguments()

# What is installed in these cases, as the install rules name it.
DOCUMENTS = ["README.md", "docs/user.md", "docs/other.md", "docs/picture.svg"]

# (name, the document the text is in, the text, what is installed)
CASES = [
    ("LinkToAnInstalledDocument", "README.md",
     "See [docs/user.md](docs/user.md).", "See [docs/user.md](docs/user.md)."),
    ("LinkBetweenInstalledDocuments", "docs/user.md",
     "As [other.md](other.md#its-part) says.", "As [other.md](other.md#its-part) says."),
    ("InstalledPicture", "README.md",
     "![The screen: a menu](docs/picture.svg)", "![The screen: a menu](docs/picture.svg)"),
    ("LinkNamedByItsPath", "README.md",
     "Tests: [docs/testing.md](docs/testing.md).",
     "Tests: `docs/testing.md` in the project's sources."),
    ("LinkUpOutOfDocs", "docs/user.md",
     "Figures in [bench/README.md](../bench/README.md).",
     "Figures in `bench/README.md` in the project's sources."),
    ("LinkWithWords", "docs/user.md",
     "How [the tests are named](../tests/README.md#names).",
     "How the tests are named (`tests/README.md` in the project's sources)."),
    ("PictureLeftOut", "README.md",
     "![A drawing](art/drawing.svg)",
     "A drawing (`art/drawing.svg` in the project's sources)"),
    ("Address", "README.md",
     "[the format](https://example.org/format)", "[the format](https://example.org/format)"),
    ("PlaceInTheSameDocument", "docs/user.md", "[Keys](#keys)", "[Keys](#keys)"),
    ("TwoLinksOnALine", "README.md",
     "[docs/user.md](docs/user.md) and [bench/README.md](bench/README.md);",
     "[docs/user.md](docs/user.md) and `bench/README.md` in the project's sources;"),
    ("TextThatCMakeWouldReadAsAList", "README.md",
     "a; b;; [c] \\; ${d} @e@ [x]\n(y)\n", "a; b;; [c] \\; ${d} @e@ [x]\n(y)\n"),
]


class InstalledDocuments(unittest.TestCase):
    def written(self, document, text):
        """The document as installed_docs.cmake writes it, with the others beside it."""
        with tempfile.TemporaryDirectory() as scratch:
            source, output = os.path.join(scratch, "source"), os.path.join(scratch, "output")
            for path in DOCUMENTS:
                os.makedirs(os.path.dirname(os.path.join(source, path)), exist_ok=True)
                with open(os.path.join(source, path), "w", encoding="utf-8") as file:
                    file.write(text if path == document else "<svg/>")
            done = run(["cmake", "-DSOURCE=" + source, "-DOUTPUT=" + output,
                        "-DDOCUMENTS=" + ";".join(DOCUMENTS),
                        "-P", os.path.join(ARGS.source, "packaging/installed_docs.cmake")])
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            # A picture, as any file that is not Markdown, is copied as it is.
            with open(os.path.join(output, "docs/picture.svg"), encoding="utf-8") as file:
                self.assertEqual(file.read(), "<svg/>")
            with open(os.path.join(output, document), encoding="utf-8") as file:
                return file.read()

    def test_links_as_installed(self):
        for name, document, text, expected in CASES:
            with self.subTest(name):
                self.assertEqual(self.written(document, text), expected)


if __name__ == "__main__":
    unittest.main(argv=ARGV, verbosity=2)
