#!/usr/bin/env python3
"""The Windows zip: exactly the program, the README and the licence, as built; and the
program one executable that needs no DLL but Windows' own.

    windows_package_test.py ZIP PROGRAM SOURCE_DIR OBJDUMP
"""

import subprocess
import sys
import unittest
import zipfile

ZIP, PROGRAM, SOURCE, OBJDUMP = sys.argv[1:5]

# What every Windows since XP has in its system directory.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll"}


def read(path):
    with open(path, "rb") as file:
        return file.read()


class WindowsPackage(unittest.TestCase):
    def test_zip_holds_the_program_the_readme_and_the_licence(self):
        with zipfile.ZipFile(ZIP) as archive:
            self.assertEqual(sorted(archive.namelist()), ["LICENSE", "README.md", "lha-guide.exe"])
            self.assertEqual(archive.read("lha-guide.exe"), read(PROGRAM))
            self.assertEqual(archive.read("README.md"), read(SOURCE + "/README.md"))
            self.assertEqual(archive.read("LICENSE"), read(SOURCE + "/LICENSE"))

    def test_program_needs_only_windows_own_dlls(self):
        headers = subprocess.run([OBJDUMP, "-p", PROGRAM], capture_output=True, text=True,
                                 check=True).stdout
        dlls = {line.split(":", 1)[1].strip().lower()
                for line in headers.splitlines() if "DLL Name:" in line}
        self.assertTrue(dlls, headers[:400])
        self.assertLessEqual(dlls, SYSTEM_DLLS)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
