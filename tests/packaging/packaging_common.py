"""What the packaging tests share: the command line they are given, running commands,
installing the package build into a scratch DESTDIR, and listing a tree of files."""

import argparse
import contextlib
import os
import re
import stat
import subprocess
import sys


def parse_arguments():
    """--source, --build (the package build tree), --version, --program and --windows-tree
    (the test build's Windows tree) come first on the command line; whatever follows goes
    to unittest."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--build")
    parser.add_argument("--version")
    parser.add_argument("--program")
    parser.add_argument("--windows-tree")
    arguments, rest = parser.parse_known_args()
    return arguments, [sys.argv[0]] + rest


def run(command, **kwargs):
    """Runs a command, returning the finished process; its output is text."""
    kwargs.setdefault("stdout", subprocess.PIPE)
    kwargs.setdefault("stderr", subprocess.PIPE)
    if "input" not in kwargs:
        kwargs.setdefault("stdin", subprocess.DEVNULL)
    return subprocess.run(command, text=True, check=False, timeout=120, **kwargs)


@contextlib.contextmanager
def real_manifest_kept(build):
    """Every `cmake --install` rewrites the build tree's install_manifest.txt, which the
    uninstall target reads: the one that a real install left there is put back after the
    block."""
    manifest = os.path.join(build, "install_manifest.txt")
    saved = None
    if os.path.exists(manifest):
        with open(manifest, encoding="utf-8") as listed:
            saved = listed.read()
    try:
        yield
    finally:
        if saved is not None:
            with open(manifest, "w", encoding="utf-8") as listed:
                listed.write(saved)
        elif os.path.exists(manifest):
            os.remove(manifest)


def install_into(build, destdir, prefix="/usr"):
    """`cmake --install` of the build tree into destdir; returns the installed paths."""
    done = run(["cmake", "--install", build, "--prefix", prefix],
               env=dict(os.environ, DESTDIR=destdir))
    if done.returncode != 0:
        raise AssertionError("cmake --install failed:\n" + done.stdout + done.stderr)
    with open(os.path.join(build, "install_manifest.txt"), encoding="utf-8") as listed:
        return listed.read().split()


def tree(root):
    """Every directory and file under root, as {relative path: mode bits}, with "/" after
    directories, the way dpkg-deb lists a package."""
    entries = {}
    for directory, subdirectories, files in os.walk(root):
        for name in subdirectories + files:
            path = os.path.join(directory, name)
            relative = os.path.relpath(path, root)
            mode = os.lstat(path).st_mode
            if stat.S_ISDIR(mode):
                relative += "/"
            entries[relative] = stat.S_IMODE(mode)
    return entries


def help_options(program):
    """The options that `program --help` names on its option lines (the lines that begin
    with a dash), e.g. {"-p", "--print", "--"}."""
    shown = run([program, "--help"])
    if shown.returncode != 0:
        raise AssertionError(f"{program} --help: status {shown.returncode}\n{shown.stderr}")
    options = set()
    for line in shown.stdout.splitlines():
        line = line.strip()
        if line.startswith("-"):
            names = re.split(r"\s{2,}", line)[0]
            options.update(re.findall(r"(?<![\w-])--?[A-Za-z][\w-]*|(?<!\S)--(?!\S)", names))
    return options
