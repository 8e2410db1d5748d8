"""scripts/install-dependencies.sh as root, as a user with sudo, and as a user without
sudo, against stand-ins for id, dpkg-query, sudo and apt-get that record how they were
called: without root and sudo it names what to install in one line, with a command that works
on a fresh machine, and installs nothing; apt's output is shown only when apt fails."""

import os
import shutil
import tempfile
import unittest

from packaging_common import parse_arguments, run

ARGS, ARGV = parse_arguments()

BUILD_PACKAGES = ["g++", "cmake", "ninja-build"]


class InstallDependencies(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.bin = os.path.join(scratch.name, "bin")
        self.calls = os.path.join(scratch.name, "calls")
        os.mkdir(self.bin)
        # Only these commands exist: no sudo unless a case adds it.
        for tool in ("sh", "grep", "env", "cat", "cut", "tr", "sed", "mktemp", "tail", "rm"):
            os.symlink(shutil.which(tool), os.path.join(self.bin, tool))

    def fake(self, name, body):
        path = os.path.join(self.bin, name)
        with open(path, "w", encoding="utf-8") as script:
            script.write("#!/bin/sh\n" + body + "\n")
        os.chmod(path, 0o755)

    def recording(self, name, then="exit 0"):
        self.fake(name, f'echo "{name} $*" >> "{self.calls}"\n'
                        + ('exec "$@"' if name == "sudo" else then))

    def run_script(self, uid, installed=(), provided=(), apt_get="exit 0"):
        self.fake("id", f'[ "$1" = -u ] && echo {uid}')
        listed = " ".join(installed)
        # One package asked for: its status. None: every package's status and what it provides.
        self.fake("dpkg-query", '[ $# -eq 2 ] && { echo "install ok installed,'
                  + ", ".join(provided) + '"; exit 0; }\n'
                  'for p in ' + (listed or "none") + '; do '
                  '[ "$p" = "$3" ] && { echo "install ok installed"; exit 0; }; done; exit 1')
        self.recording("apt-get", apt_get)
        done = run([os.path.join(self.bin, "sh"),
                    os.path.join(ARGS.source, "scripts/install-dependencies.sh")],
                   env={"PATH": self.bin})
        calls = []
        if os.path.exists(self.calls):
            with open(self.calls, encoding="utf-8") as recorded:
                calls = recorded.read().splitlines()
        return done, calls

    def test_without_root_or_sudo_names_the_packages_in_one_line(self):
        done, calls = self.run_script(uid=1000, installed=["cmake"])
        self.assertNotEqual(done.returncode, 0)
        self.assertEqual(calls, [])
        lines = done.stderr.splitlines()
        self.assertEqual(len(lines), 1, done.stderr)
        # The package lists of a fresh machine are empty: the command updates them first.
        self.assertIn("apt-get update && "
                      "apt-get install -y --no-install-recommends g++ ninja-build", lines[0])
        self.assertNotIn("sudo", done.stderr)

    def test_without_root_uses_sudo(self):
        self.recording("sudo")
        done, calls = self.run_script(uid=1000)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(len(calls), 4, calls)  # sudo and apt-get, for update and install
        self.assertTrue(calls[0].startswith("sudo env DEBIAN_FRONTEND=noninteractive apt-get"))
        self.assertTrue(calls[-1].endswith("install -y -qq --no-install-recommends "
                                           + " ".join(BUILD_PACKAGES)), calls[-1])

    def test_says_in_one_line_what_it_installs_and_nothing_of_apt_s_output(self):
        done, calls = self.run_script(uid=0, apt_get='echo "Unpacking g++ ..."; exit 0')
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual((done.stdout, done.stderr),
                         ("Installing Debian packages: g++ cmake ninja-build\n", ""))

    def test_when_apt_fails_shows_the_end_of_what_it_said(self):
        done, calls = self.run_script(
            uid=0, apt_get='i=0; while [ $i -lt 100 ]; do i=$((i + 1)); echo "line $i"; done; '
                           'echo "E: Unable to locate package cmake" >&2; exit 100')
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("E: Unable to locate package cmake", done.stderr)
        self.assertNotIn("line 1\n", done.stderr)

    def test_a_package_that_an_installed_one_provides_is_not_installed_again(self):
        done, calls = self.run_script(uid=1000, installed=["g++", "cmake"],
                                      provided=["nodejs-doc", "ninja-build (= 1.11)"])
        self.assertEqual((done.returncode, done.stdout, done.stderr, calls), (0, "", "", []))

    def test_as_root_runs_apt_get_itself(self):
        self.recording("sudo")
        done, calls = self.run_script(uid=0)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual([call.split()[0] for call in calls], ["apt-get", "apt-get"])

    def test_nothing_missing_does_nothing(self):
        done, calls = self.run_script(uid=1000, installed=BUILD_PACKAGES)
        self.assertEqual((done.returncode, done.stdout, done.stderr, calls), (0, "", "", []))


if __name__ == "__main__":
    unittest.main(argv=ARGV, verbosity=2)
