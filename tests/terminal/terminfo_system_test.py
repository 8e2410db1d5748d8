"""The terminfo reader against infocmp on every compiled entry in the system directories:
for each, the capabilities the host reads (bce, civis, ech, kmous, the extended flag RGB or
Tc, and the number of colours) are what infocmp shows, and an entry infocmp cannot read is
none to the reader either.

Usage: terminfo_system_test.py TERMINFO_DUMP"""

import concurrent.futures
import os
import subprocess
import sys
import unittest

SYSTEM_DIRECTORIES = ["/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"]
FLAGS = ["bce", "civis", "ech", "kmous"]


def entry_files():
    """(directory, name, path) of every regular file one level below a system directory,
    each file once (an entry's other names are links to it)."""
    found, seen = [], set()
    for directory in SYSTEM_DIRECTORIES:
        if not os.path.isdir(directory):
            continue
        for bucket in sorted(os.listdir(directory)):
            folder = os.path.join(directory, bucket)
            if not os.path.isdir(folder):
                continue
            for name in sorted(os.listdir(folder)):
                path = os.path.join(folder, name)
                if not os.path.isfile(path):
                    continue
                status = os.stat(path)
                if (status.st_dev, status.st_ino) not in seen:
                    seen.add((status.st_dev, status.st_ino))
                    found.append((directory, name, path))
    return found


def infocmp_reading(directory, name):
    """What infocmp shows of the entry, in the dump's form; "none" when it cannot read it."""
    result = subprocess.run(["infocmp", "-1", "-x", "-A", directory, name],
                            capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        return "none"
    flags, colours = set(), 0
    for line in result.stdout.splitlines():
        if not line.startswith("\t"):
            continue
        capability = line.strip().rstrip(",")
        if capability.startswith("colors#"):
            colours = max(0, int(capability[len("colors#"):], 0))
        elif "=" in capability:
            flags.add(capability.split("=", 1)[0])  # a string: present
        elif "#" not in capability:
            flags.add(capability)  # a boolean: set
    values = [name in flags for name in FLAGS] + ["RGB" in flags or "Tc" in flags]
    return " ".join("1" if value else "0" for value in values) + " " + str(colours)


class SystemEntries(unittest.TestCase):
    def test_the_reader_reads_what_infocmp_shows(self):
        entries = entry_files()
        self.assertTrue(entries, "no terminfo entries in " + ", ".join(SYSTEM_DIRECTORIES))
        dump = subprocess.run([DUMP], input="".join(path + "\n" for _, _, path in entries),
                              capture_output=True, text=True, check=True, timeout=60).stdout
        reader = dict(line.split(" ", 1) for line in dump.splitlines())
        with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 4) as pool:
            shown = list(pool.map(lambda entry: infocmp_reading(entry[0], entry[1]), entries))
        differences = [f"{path}: the reader {reader.get(path)!r}, infocmp {wanted!r}"
                       for (_, _, path), wanted in zip(entries, shown)
                       if reader.get(path) != wanted]
        if differences:
            self.fail(f"{len(differences)} of {len(entries)} entries differ, among them:\n"
                      + "\n".join(differences[:20]))


if __name__ == "__main__":
    DUMP = sys.argv.pop(1)
    unittest.main()
