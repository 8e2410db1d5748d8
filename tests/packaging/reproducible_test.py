"""The three artefacts, built twice from the checkout's last commit, are the same bytes: the
Debian package (scripts/package.sh), the Windows zip (scripts/package-windows.sh) and the web
site (the web preset). Each is built twice from the commit, in trees at paths of different
lengths, seconds apart, under different umasks, locales and time zones. Where two builds differ
the test names the members that differ, and shows diffoscope's report where diffoscope is
installed. The times in the package and the zip are the commit's, or SOURCE_DATE_EPOCH's when
it is given, and no member holds the path of the tree it was built in.

Where the checkout holds the commit unchanged, the first build of each is the checkout's own,
which scripts/test.sh makes before the tests: its package build packed by cpack, the Windows
program of the test build's Windows tree zipped as the windows_zip target zips it, and its
web build's site. Each is a build of the same commit at another path, made earlier, so it
proves as much as a clone's would, and only one clone is built. Where it does not, or has not
built one of them, a first clone builds it.
"""

import datetime
import glob
import gzip
import io
import lzma
import os
import shutil
import subprocess
import tarfile
import tempfile
import time
import unittest
import zipfile

from packaging_common import parse_arguments, run

ARGS, ARGV = parse_arguments()

DEB = "lha-guide_*.deb"
ZIP = "lha-guide-*-windows-x86_64.zip"
SITE = "build/web/site"
BUILD_TIMEOUT = 1200  # seconds; a build on two cores under the sanitizer tests' load
# A time that is no commit's, to show that a given SOURCE_DATE_EPOCH is honoured.
GIVEN_EPOCH = 1600000000

# How each tree builds: the umask, locale and time zone it builds under differ, and must not
# show in what it makes.
SETTINGS = [
    {"umask": "022", "LC_ALL": "C", "TZ": "UTC"},
    {"umask": "077", "LC_ALL": "C.UTF-8", "TZ": "IST-5:30"},
]


def git(*arguments, cwd):
    done = run(["git", *arguments], cwd=cwd)
    if done.returncode != 0:
        raise AssertionError(f"git {' '.join(arguments)} failed:\n{done.stderr}")
    return done.stdout.strip()


def clone(commit, path, umask):
    """A fresh tree of exactly the commit, whatever the checkout holds beside it, its files
    made under the umask."""
    was = os.umask(int(umask, 8))
    try:
        os.makedirs(path)
        git("init", "--quiet", cwd=path)
        git("fetch", "--quiet", "--depth=1", "file://" + os.path.abspath(ARGS.source), "HEAD",
            cwd=path)
        git("checkout", "--quiet", "FETCH_HEAD", cwd=path)
    finally:
        os.umask(was)
    if git("rev-parse", "HEAD", cwd=path) != commit:
        raise AssertionError(f"{path} does not hold {commit}: the checkout moved on")


def start(tree, settings, command, **environment):
    """Starts a command in a tree under its umask, locale and time zone, with no
    SOURCE_DATE_EPOCH but the one given."""
    env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH" and
           not k.startswith("LC_") and k != "LANG"}
    env.update({k: v for k, v in settings.items() if k != "umask"}, **environment)
    # The three artefacts build side by side: together no more jobs than processors.
    env.setdefault("CMAKE_BUILD_PARALLEL_LEVEL", str(max(2, (os.cpu_count() or 3) // 3)))
    # At a lower priority, so that the tests that time the real binary keep the processors.
    shell = f'umask {settings["umask"]} && exec nice -n 10 "$@"'
    return subprocess.Popen(["sh", "-c", shell, "sh", *command], cwd=tree, env=env, text=True,
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT)


def finish(builds):
    """Waits for every build; fails with what a failed one said."""
    failures = []
    for name, process in builds.items():
        try:
            output, _ = process.communicate(timeout=BUILD_TIMEOUT)
        except subprocess.TimeoutExpired:
            process.kill()
            output, _ = process.communicate()
            failures.append(f"{name}: not done in {BUILD_TIMEOUT} s\n{output[-3000:]}")
            continue
        if process.returncode != 0:
            failures.append(f"{name}: status {process.returncode}\n{output[-3000:]}")
    if failures:
        raise AssertionError("\n\n".join(failures))


def only(directory, pattern):
    found = glob.glob(os.path.join(directory, pattern))
    if len(found) != 1:
        raise AssertionError(f"{directory}: {found} for {pattern}")
    return found[0]


def ar_members(data):
    """The members of an ar archive (a .deb) in order: (name, header, content)."""
    if not data.startswith(b"!<arch>\n"):
        raise AssertionError("not an ar archive")
    at, members = 8, []
    while at < len(data):
        header = data[at:at + 60]
        name = header[:16].decode().strip().rstrip("/")
        size = int(header[48:58])
        members.append((name, header, data[at + 60:at + 60 + size]))
        at += 60 + size + size % 2
    return members


def unpacked(name, data):
    """A compressed member as it unpacks, with what its compression adds (gzip's header)."""
    if name.endswith(".gz"):
        return data[:10], gzip.decompress(data)
    if name.endswith(".xz"):
        return b"", lzma.decompress(data)
    return b"", data


def tar_members(data):
    """A tar archive's members in order: {name: (header fields, content)}."""
    members = {}
    with tarfile.open(fileobj=io.BytesIO(data)) as archive:
        for member in archive.getmembers():
            content = archive.extractfile(member).read() if member.isfile() else b""
            members[member.name] = ({"type": member.type, "mode": oct(member.mode),
                                     "uid": member.uid, "gid": member.gid,
                                     "user": member.uname, "group": member.gname,
                                     "mtime": member.mtime, "link": member.linkname}, content)
    return members


def deb_members(path):
    """Every part of a .deb, as {name: (what is compared, content)}: each ar member's header,
    each compressed member's compression header, and each member of the tars inside."""
    with open(path, "rb") as file:
        members = {}
        for name, header, data in ar_members(file.read()):
            compression, content = unpacked(name, data)
            members[name] = ({"mtime": int(header[16:28]), "uid": int(header[28:34]),
                              "gid": int(header[34:40]), "mode": header[40:48].decode().strip(),
                              "size": int(header[48:58]), "compression header": compression},
                             b"" if ".tar" in name else content)
            if ".tar" in name:
                for inner, member in tar_members(content).items():
                    members[f"{name}/{inner}"] = member
        return members


def zip_members(path):
    """The zip's entries, as {name: (what is compared, content)}."""
    members = {}
    with zipfile.ZipFile(path) as archive:
        for entry in archive.infolist():
            members[entry.filename] = ({"time": entry.date_time,
                                        "attributes": hex(entry.external_attr),
                                        "system": entry.create_system,
                                        "compression": entry.compress_type,
                                        "extra fields": entry.extra,
                                        "comment": entry.comment}, archive.read(entry))
    return members


def site_members(path):
    """The site's files, as {name: ({}, content)}."""
    members = {}
    for directory, _, files in os.walk(path):
        for name in files:
            with open(os.path.join(directory, name), "rb") as file:
                members[os.path.relpath(os.path.join(directory, name), path)] = ({}, file.read())
    return members


def differences(first, second):
    """What tells two member lists apart: members only in one, the order, and each member
    whose fields or content differ."""
    found = []
    for name in sorted(first.keys() ^ second.keys()):
        found.append(f"{name}: only in the {'first' if name in first else 'second'} build")
    if not found and list(first) != list(second):
        found.append(f"the members' order: {list(first)} and {list(second)}")
    for name in (name for name in first if name in second):
        (fields, content), (fields_again, content_again) = first[name], second[name]
        for field, value in fields.items():
            if value != fields_again[field]:
                found.append(f"{name}: {field} {value!r} and {fields_again[field]!r}")
        if content != content_again:
            found.append(f"{name}: its content")
    return found


def diffoscope(first, second):
    """diffoscope's report on two builds, where diffoscope is installed."""
    if not shutil.which("diffoscope"):
        return "(diffoscope is not installed: it would show the differences in full)"
    done = subprocess.run(["diffoscope", "--text", "-", "--max-report-size", "200000",
                           first, second], capture_output=True, text=True, timeout=600,
                          check=False)
    return "diffoscope:\n" + done.stdout[-20000:] + done.stderr[-2000:]


def checkouts_package(checkout, out):
    """The checkout's package build (the one Packaging.ReleaseBuild makes) packed by cpack, as
    scripts/package.sh packs it."""
    config = os.path.join(ARGS.build or "", "CPackConfig.cmake")
    if not os.path.isfile(config):
        return None
    finish({"the checkout's package": start(checkout, SETTINGS[0],
                                            ["cpack", "--config", config, "-B", out + "/deb"])})
    return only(out + "/deb", DEB)


def checkouts_zip(checkout, out):
    """The Windows program that the test build makes for the tests under Wine, zipped as the
    windows_zip target zips it."""
    program = os.path.join(ARGS.windows_tree or "", "lha-guide.exe")
    if not os.path.isfile(program):
        return None
    zipped = os.path.join(out, "zip", ZIP.replace("*", ARGS.version))
    os.makedirs(os.path.dirname(zipped))
    finish({"the checkout's zip": start(checkout, SETTINGS[0], [
        "cmake", "-DSOURCE=" + checkout, "-DPROGRAM=" + program, "-DZIP=zip",
        "-DSTAGING=" + out + "/zip-files", "-DOUTPUT=" + zipped, "-P", "cmake/windows_zip.cmake"])})
    return zipped


def checkouts_site(checkout, _out):
    """The site of the checkout's web build."""
    site = os.path.join(checkout, SITE)
    return site if os.path.isfile(os.path.join(site, "index.html")) else None


# Each artefact: the command that builds it in a tree (given the output directory), where it
# lands (from the tree and the output directory), how it is taken apart, and how it is taken
# from what the checkout has built, if it has.
ARTEFACTS = {
    "package": (lambda out: ["scripts/package.sh", out + "/deb"],
                lambda tree, out: only(out + "/deb", DEB), deb_members, checkouts_package),
    "zip": (lambda out: ["scripts/package-windows.sh", out + "/zip"],
            lambda tree, out: only(out + "/zip", ZIP), zip_members, checkouts_zip),
    "site": (lambda out: ["sh", "-c", "cmake --preset web >/dev/null && "
                          "cmake --build --preset web --target lha_web_site >/dev/null"],
             lambda tree, out: os.path.join(tree, SITE), site_members, checkouts_site),
}


class ReproducibleArtefacts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.commit = git("rev-parse", "HEAD", cwd=ARGS.source)
        cls.epoch = int(git("log", "-1", "--format=%ct", cls.commit, cwd=ARGS.source))
        checkout = os.path.realpath(ARGS.source)
        # Two paths whose lengths differ from each other's and from the checkout's.
        first = os.path.join(cls.scratch.name, "a")
        second = os.path.join(cls.scratch.name, "built-again-at-a-longer-path")
        if len(second) == len(checkout):
            second += "-"
        outs = [os.path.join(cls.scratch.name, f"out-{i}") for i in range(2)]
        # The first build of each artefact is the checkout's own where it has built it and holds
        # the commit unchanged, and a first clone's otherwise.
        unchanged = not git("status", "--porcelain", "--untracked-files=no", cwd=ARGS.source)
        cls.builds = {}  # artefact -> [(the tree it was built in, its path), the second build]
        for name, (_, _, _, checkouts) in ARTEFACTS.items():
            own = checkouts(checkout, outs[0]) if unchanged else None
            cls.builds[name] = [(checkout, own)] if own else []
        started, clones = {}, []
        for tree, out, settings in zip((first, second), outs, SETTINGS):
            wanted = [name for name, built in cls.builds.items()
                      if len(built) + (tree == first) < 2]
            if not wanted:
                continue
            if clones:
                time.sleep(2)  # the second clone's files, and its builds, seconds later
            clone(cls.commit, tree, settings["umask"])
            for name in wanted:
                clones.append((name, tree, out))
                started[f"{tree}: {name}"] = start(tree, settings, ARTEFACTS[name][0](out))
        finish(started)
        for name, tree, out in clones:
            cls.builds[name].append((tree, ARTEFACTS[name][1](tree, out)))
        # Once more in the second tree, which built all three, quickly (only the packing is
        # done again), with a SOURCE_DATE_EPOCH given.
        cls.given = os.path.join(cls.scratch.name, "given")
        finish({name: start(second, SETTINGS[1], [script, cls.given],
                            SOURCE_DATE_EPOCH=str(GIVEN_EPOCH))
                for name, script in (("given package", "scripts/package.sh"),
                                     ("given zip", "scripts/package-windows.sh"))})

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def assert_same(self, name):
        """The two builds are the same bytes; if not, which members differ and how."""
        (first_tree, first), (_, second) = self.builds[name]
        members = ARTEFACTS[name][2]
        if os.path.isfile(first):
            with open(first, "rb") as file, open(second, "rb") as other:
                if file.read() == other.read():
                    return
        found = differences(members(first), members(second))
        if not found and os.path.isdir(first):
            return
        if first_tree == os.path.realpath(ARGS.source):
            found.append(f"(the first is the checkout's own build, which must be built again "
                         "if it is older than the last commit)")
        self.fail(f"{first} and {second} differ:\n  " +
                  "\n  ".join(found or ["no member: only the archive's own bytes"]) +
                  "\n" + diffoscope(first, second))

    def test_debian_package_is_the_same_bytes(self):
        self.assert_same("package")

    def test_windows_zip_is_the_same_bytes(self):
        self.assert_same("zip")

    def test_web_site_is_the_same_bytes(self):
        self.assert_same("site")

    def test_no_member_holds_the_path_it_was_built_at(self):
        for name, built in self.builds.items():
            for tree, path in built:
                with self.subTest(artefact=name, tree=tree):
                    for member, (_, content) in ARTEFACTS[name][2](path).items():
                        self.assertNotIn(tree.encode(), content, f"{path}: {member}")

    def assert_times(self, deb, zipped, epoch):
        stamped = datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc)
        with open(deb, "rb") as file:
            for name, header, data in ar_members(file.read()):
                self.assertEqual(int(header[16:28]), epoch, f"{deb}: {name}")
                compression, content = unpacked(name, data)
                if compression:  # gzip's time: none, or the same
                    self.assertIn(int.from_bytes(compression[4:8], "little"), (0, epoch), name)
                if ".tar" in name:
                    for inner, (fields, _) in tar_members(content).items():
                        self.assertEqual(fields["mtime"], epoch, f"{deb}: {name}/{inner}")
        with zipfile.ZipFile(zipped) as archive:
            for entry in archive.infolist():
                # A zip's times are in whole even seconds.
                seconds = datetime.datetime(*entry.date_time, tzinfo=datetime.timezone.utc)
                self.assertLess(abs((seconds - stamped).total_seconds()), 2, entry.filename)

    def test_times_are_the_commits(self):
        for (_, deb), (_, zipped) in zip(self.builds["package"], self.builds["zip"]):
            self.assert_times(deb, zipped, self.epoch)

    def test_a_given_source_date_epoch_is_honoured(self):
        self.assert_times(only(self.given, DEB), only(self.given, ZIP), GIVEN_EPOCH)


if __name__ == "__main__":
    unittest.main(argv=ARGV, verbosity=2)
