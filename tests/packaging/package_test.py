"""The Debian package made by scripts/package.sh: lintian finds no error, the control
fields are right, Depends names exactly the packages of the libraries the binary loads,
the contents are those of `cmake --install`, every relative link of the installed README and
documents leads to a file in the package, and the binary taken out of it runs."""

import os
import re
import tempfile
import unittest

from packaging_common import install_into, parse_arguments, real_manifest_kept, run, tree

ARGS, ARGV = parse_arguments()

DOCS = "usr/share/doc/lha-guide"
# The target of a Markdown link or picture, [text](target) or ![text](target).
LINK = re.compile(r"\]\(([^)\s]+)\)")


def package_listing(deb):
    """`dpkg-deb -c` as {path: mode bits}, paths relative ("usr/bin/lha-guide")."""
    kinds = {"d": 0, "-": 0, "l": 0}
    entries = {}
    for line in run(["dpkg-deb", "-c", deb]).stdout.splitlines():
        permissions, _owner, _size, _date, _time, path = line.split(None, 5)
        assert permissions[0] in kinds, line
        mode = 0
        for bit, letter in enumerate(reversed(permissions[1:])):
            if letter != "-":
                mode |= 1 << bit
        path = path.removeprefix("./")
        if path:
            entries[path] = mode
    return entries


def owning_package(library):
    """The Debian package that holds a shared library, from dpkg's database."""
    for path in (library, os.path.realpath(library)):
        found = run(["dpkg", "-S", path])
        if found.returncode == 0:
            return found.stdout.split(":")[0].strip()
    raise AssertionError(f"no package holds {library}")


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        made = run([os.path.join(ARGS.source, "scripts/package.sh"),
                    os.path.join(cls.scratch.name, "out")], cwd=ARGS.source)
        if made.returncode != 0:
            raise AssertionError("scripts/package.sh failed:\n" + made.stdout + made.stderr)
        cls.deb = made.stdout.split()[-1]

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def field(self, name):
        return run(["dpkg-deb", "--field", self.deb, name]).stdout.strip()

    def extracted(self):
        root = os.path.join(self.scratch.name, "extracted")
        if not os.path.isdir(root):
            done = run(["dpkg-deb", "-x", self.deb, root])
            self.assertEqual(done.returncode, 0, done.stderr)
        return root

    def test_lintian_finds_no_error(self):
        checked = run(["lintian", "--fail-on", "error", "--info", "--pedantic", self.deb])
        print("\nlintian:\n" + (checked.stdout or "(nothing to report)\n"))
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        self.assertNotRegex(checked.stdout, r"(?m)^E: ")

    def test_control_fields(self):
        architecture = run(["dpkg", "--print-architecture"]).stdout.strip()
        self.assertEqual(os.path.basename(self.deb),
                         f"lha-guide_{ARGS.version}_{architecture}.deb")
        expected = {"Package": "lha-guide", "Version": ARGS.version,
                    "Architecture": architecture, "Section": "utils", "Priority": "optional"}
        for name, value in expected.items():
            self.assertEqual(self.field(name), value, name)
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^@<>]+@[^@<>]+>$")
        synopsis, *long_description = self.field("Description").splitlines()
        self.assertIn("LHA", synopsis)
        self.assertGreater(len(long_description), 3)

    def test_depends_match_the_linked_libraries(self):
        program = os.path.join(self.extracted(), "usr/bin/lha-guide")
        loaded = run(["ldd", program]).stdout
        self.assertNotIn("not a dynamic executable", loaded)
        libraries = re.findall(r"(?m)^\s*(?:\S+ => )?(/\S+) \(0x", loaded)
        self.assertTrue(libraries, loaded)
        needed = {owning_package(library) for library in libraries}
        depends = {re.sub(r"[ (:].*", "", alternative.strip())
                   for alternative in re.split(r"[,|]", self.field("Depends"))}
        self.assertEqual(depends, needed)

    def test_contents_are_those_of_the_install(self):
        with real_manifest_kept(ARGS.build):
            destdir = os.path.join(self.scratch.name, "installed")
            install_into(ARGS.build, destdir, "/usr")
        self.assertEqual(package_listing(self.deb), tree(destdir))

    def test_installed_documents_link_only_to_files_in_the_package(self):
        docs = os.path.join(self.extracted(), DOCS)
        documents = [path for path in tree(docs) if path.endswith(".md")]
        self.assertIn("README.md", documents)
        pictures = 0
        for document in documents:
            with open(os.path.join(docs, document), encoding="utf-8") as text:
                targets = LINK.findall(text.read())
            for target in targets:
                if re.match(r"[a-z][a-z0-9+.-]*:|#", target):
                    continue  # an address, or a place in the same document
                path = os.path.normpath(os.path.join(os.path.dirname(document),
                                                     target.split("#")[0]))
                with self.subTest(document=document, link=target):
                    self.assertFalse(os.path.isabs(target) or path.startswith("../"),
                                     "leads out of " + DOCS)
                    self.assertTrue(os.path.isfile(os.path.join(docs, path)), "not in the package")
                pictures += path.endswith(".svg")
        # The README's two pictures, at least, are among the links that resolve.
        self.assertGreaterEqual(pictures, 2)

    def test_extracted_binary_answers_version(self):
        shown = run([os.path.join(self.extracted(), "usr/bin/lha-guide"), "--version"])
        self.assertEqual(shown.returncode, 0, shown.stderr)
        self.assertEqual(shown.stdout.splitlines()[0], f"lha-guide {ARGS.version}")


if __name__ == "__main__":
    unittest.main(argv=ARGV, verbosity=2)
