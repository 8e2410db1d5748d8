"""`cmake --install` of the package build into a scratch DESTDIR: the files and their
modes, the stripped binary, the man page through groff and mandoc, the bash completion
loaded into bash, and the uninstall target."""

import gzip
import os
import re
import shlex
import tempfile
import unittest

from packaging_common import (help_options, install_into, parse_arguments, real_manifest_kept,
                               run, tree)

ARGS, ARGV = parse_arguments()
PREFIX = "/usr"

# Every file the install writes, and its mode.
EXPECTED_FILES = {
    "usr/bin/lha-guide": 0o755,
    "usr/share/man/man1/lha-guide.1.gz": 0o644,
    "usr/share/bash-completion/completions/lha-guide": 0o644,
    "usr/share/doc/lha-guide/README.md": 0o644,
    "usr/share/doc/lha-guide/docs/command-line.md": 0o644,
    "usr/share/doc/lha-guide/docs/terminals.md": 0o644,
    "usr/share/doc/lha-guide/docs/install.md": 0o644,
    "usr/share/doc/lha-guide/docs/web.md": 0o644,
    "usr/share/doc/lha-guide/docs/windows.md": 0o644,
    "usr/share/doc/lha-guide/docs/title-screen.svg": 0o644,
    "usr/share/doc/lha-guide/docs/adding-files.svg": 0o644,
    "usr/share/doc/lha-guide/copyright": 0o644,
    "usr/share/doc/lha-guide/changelog.gz": 0o644,
}


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.destdir = os.path.join(cls.scratch.name, "root")
        with real_manifest_kept(ARGS.build):
            cls.manifest = install_into(ARGS.build, cls.destdir, PREFIX)
        cls.program = os.path.join(cls.destdir, "usr/bin/lha-guide")

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def path(self, relative):
        return os.path.join(self.destdir, relative)

    def test_files_and_modes(self):
        files = {path: mode for path, mode in tree(self.destdir).items()
                 if not path.endswith("/")}
        self.assertEqual(files, EXPECTED_FILES)
        for path, mode in tree(self.destdir).items():
            if path.endswith("/"):
                self.assertEqual(mode, 0o755, path)
        # The manifest (which uninstall reads) names them without the DESTDIR.
        self.assertEqual(sorted(self.manifest), sorted("/" + path for path in EXPECTED_FILES))

    def test_binary_is_stripped(self):
        sections = run(["readelf", "--section-headers", "--wide", self.program]).stdout
        self.assertIn(".text", sections)
        self.assertNotIn(".symtab", sections)
        self.assertNotIn(".debug_", sections)

    def test_binary_answers_version(self):
        shown = run([self.program, "--version"])
        self.assertEqual(shown.returncode, 0, shown.stderr)
        self.assertEqual(shown.stdout.splitlines()[0], f"lha-guide {ARGS.version}")

    def test_gzipped_as_debian_asks(self):
        # gzip -9n: no file name and no time stamp in the header, and it unpacks.
        for relative in ("usr/share/man/man1/lha-guide.1.gz",
                         "usr/share/doc/lha-guide/changelog.gz"):
            with open(self.path(relative), "rb") as packed:
                header = packed.read(10)
            self.assertEqual(header[:3], b"\x1f\x8b\x08", relative)
            self.assertEqual(header[3] & 0x08, 0, f"{relative}: has a file name")
            self.assertEqual(header[4:8], b"\0\0\0\0", f"{relative}: has a time stamp")
            with gzip.open(self.path(relative), "rt", encoding="utf-8") as text:
                self.assertTrue(text.read().strip(), relative)
        with gzip.open(self.path("usr/share/doc/lha-guide/changelog.gz"), "rt") as text:
            self.assertTrue(text.readline().startswith(f"lha-guide ({ARGS.version}) "))

    def test_man_page_renders_without_warnings(self):
        # man passes --warnings=w on to groff as -ww: every warning.
        page = self.path("usr/share/man/man1/lha-guide.1.gz")
        shown = run(["man", "--warnings=w", "-l", page],
                    env=dict(os.environ, MANPAGER="cat", MANWIDTH="80", LC_ALL="C.UTF-8"))
        self.assertEqual(shown.returncode, 0, shown.stderr)
        self.assertEqual(shown.stderr, "")
        self.assertIn("lha-guide", shown.stdout)
        linted = run(["mandoc", "-T", "lint", "-W", "warning", page])
        self.assertEqual((linted.returncode, linted.stdout + linted.stderr), (0, ""))

    def test_man_page_has_its_sections(self):
        with gzip.open(self.path("usr/share/man/man1/lha-guide.1.gz"), "rt") as source:
            text = source.read()
        sections = re.findall(r"^\.Sh (.+)$", text, re.MULTILINE)
        for wanted in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "ENVIRONMENT",
                       "EXIT STATUS", "EXAMPLES", "SEE ALSO"):
            self.assertIn(wanted, sections)
        body = {name: part for name, part in
                re.findall(r"^\.Sh (.+)\n((?:(?!\.Sh ).*\n)*)", text, re.MULTILINE)}
        for variable in ("TERM", "COLORTERM", "NO_COLOR"):
            self.assertRegex(body["ENVIRONMENT"], rf"\.It Ev {variable}\b")
        for status in ("0", "1", "2", "8"):
            self.assertRegex(body["EXIT STATUS"], rf"(?m)^\.It {status}$")
        self.assertIn("signal", body["EXIT STATUS"])
        self.assertIn(".Xr lha 1", body["SEE ALSO"])
        for example in ("--print", "--list"):
            self.assertIn(f"lha-guide {example}", body["EXAMPLES"])

    def complete(self, line):
        """What the installed completion offers for `line`, the cursor at its end, with
        the line cut into words the way bash does ('=' is a word of its own)."""
        words = []
        for token in line.split():
            words.extend(re.findall(r"=|[^=]+", token))
        if line.endswith(" "):
            words.append("")
        script = f"""
            source /usr/share/bash-completion/bash_completion
            source {shlex.quote(self.path("usr/share/bash-completion/completions/lha-guide"))}
            COMP_LINE={shlex.quote(line)}
            COMP_POINT=${{#COMP_LINE}}
            COMP_WORDS=({" ".join(shlex.quote(word) for word in words)})
            COMP_CWORD=$(( ${{#COMP_WORDS[@]}} - 1 ))
            _lha_guide lha-guide "${{COMP_WORDS[COMP_CWORD]}}" "${{COMP_WORDS[COMP_CWORD-1]}}"
            printf '%s\\n' "${{COMPREPLY[@]}}"
        """
        env = dict(os.environ, PATH=os.path.dirname(self.program) + ":" + os.environ["PATH"])
        done = run(["bash", "--norc", "--noprofile", "-c", script], env=env)
        self.assertEqual(done.returncode, 0, done.stderr)
        return sorted(word for word in done.stdout.splitlines() if word)

    def test_completion_of_options_and_their_values(self):
        cases = [
            ("lha-guide --pr", ["--print"]),
            ("lha-guide -", None),  # checked against --help below
            ("lha-guide --format ", ["ansi", "html", "svg", "text"]),
            ("lha-guide --format=h", ["html"]),
            ("lha-guide -p 1 --format=", ["ansi", "html", "svg", "text"]),
            ("lha-guide --color=", ["always", "auto", "never"]),
            ("lha-guide --color=n", ["never"]),
            ("lha-guide --color ", []),
            ("lha-guide -- --pr", []),
        ]
        for line, expected in cases:
            with self.subTest(line=line):
                offered = self.complete(line)
                if expected is None:
                    self.assertEqual(set(offered), help_options(self.program))
                else:
                    self.assertEqual(offered, expected)

    def test_completion_of_screens(self):
        screens = self.complete("lha-guide --print ")
        for screen in ["title", "all"] + [str(topic) for topic in range(1, 14)]:
            self.assertIn(screen, screens)
        self.assertIn("deleting", screens)
        self.assertNotIn("archive", screens)  # in several titles: names no one topic
        self.assertEqual(self.complete("lha-guide -p del"), ["deleting"])
        self.assertEqual(self.complete("lha-guide --print=intro"), ["introduction"])
        # Every screen offered is one that --print takes.
        for screen in screens:
            with self.subTest(screen=screen):
                printed = run([self.program, "--print", screen, "--format", "text"])
                self.assertEqual(printed.returncode, 0, printed.stderr)

    def test_completion_of_topics(self):
        topics = self.complete("lha-guide ")
        for topic in range(1, 14):
            self.assertIn(str(topic), topics)
        self.assertIn("adding", topics)
        for screen in ("title", "all", "archive"):  # not a topic, or names no one topic
            self.assertNotIn(screen, topics)
        cases = [
            ("lha-guide add", ["adding"]),
            ("lha-guide option sw", ["switches"]),  # each word of a topic
            ("lha-guide -- del", ["deleting"]),
            ("lha-guide --list del", []),  # no topic goes with these
            ("lha-guide -p 3 del", []),
            ("lha-guide -lh del", []),
            ("lha-guide --color=never del", []),
        ]
        for line, expected in cases:
            with self.subTest(line=line):
                self.assertEqual(self.complete(line), expected)
        # Every topic offered is one the guide opens: it is looked up before the guide finds
        # that its output is no terminal, which ends it with status 1 instead of 2.
        for topic in topics:
            with self.subTest(topic=topic):
                opened = run([self.program, topic])
                self.assertEqual(opened.returncode, 1, opened.stderr)
                self.assertIn("not a terminal", opened.stderr)

    def test_uninstall_removes_what_was_installed(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        destdir = os.path.join(scratch.name, "root")
        # Something of another program's, beside ours, that must stay.
        os.makedirs(os.path.join(destdir, "usr/bin"))
        neighbour = os.path.join(destdir, "usr/bin/lha")
        open(neighbour, "w", encoding="utf-8").close()
        with real_manifest_kept(ARGS.build):
            install_into(ARGS.build, destdir, PREFIX)
            done = run(["cmake", "--build", ARGS.build, "--target", "uninstall"],
                       env=dict(os.environ, DESTDIR=destdir))
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        left = tree(destdir)
        self.assertEqual({path for path in left if not path.endswith("/")}, {"usr/bin/lha"})
        self.assertNotIn("usr/share/doc/lha-guide/", left)


if __name__ == "__main__":
    unittest.main(argv=ARGV, verbosity=2)
