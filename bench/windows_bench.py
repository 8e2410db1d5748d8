#!/usr/bin/env python3
"""Measures the Windows build under Wine in an 80 by 25 pseudo-terminal, acting as the
terminal (TERM=xterm-256color), with Wine's terminal console between the guide and it: start to
the first complete frame, and the bytes Wine's console writes to the terminal for one Down
arrow. The screen is followed with pyte. Wine's figures say how the guide fares under Wine,
not on Windows, where the console draws the screen buffer itself and writes no bytes at all.

    windows_bench.py WINE PROGRAM [--runs N]
"""

import argparse
import fcntl
import os
import select
import statistics
import struct
import subprocess
import termios
import time

import pyte

COLUMNS, ROWS = 80, 25
CREDIT = "A free guide to LHA v2.13 - pass it on!"
QUIET = 0.3  # seconds with no byte: Wine's console has written all it will for a key


def title_shown(screen):
    lines = screen.display
    return CREDIT in lines[23] and "Quit" in lines[16] and "Introduction to LHA." in lines[3]


def bar_row(screen):
    """The 0-based menu row whose item has a black background, or -1."""
    rows = [row for row in range(3, 17) if screen.buffer[row][40].bg in ("black",)]
    return rows[0] if len(rows) == 1 else -1


class Run:
    def __init__(self, wine, program):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        env = dict(os.environ, TERM="xterm-256color", WINEDEBUG="-all")
        self.screen = pyte.Screen(COLUMNS, ROWS)
        self.stream = pyte.ByteStream(self.screen)
        self.started = time.perf_counter()
        self.process = subprocess.Popen(
            [wine, program], stdin=slave, stdout=slave, stderr=slave, env=env,
            start_new_session=True, preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)

    def read_until(self, ready, deadline=60):
        """Feeds what arrives to the screen until ready(screen); the time it held and the
        bytes read."""
        count = 0
        until = time.perf_counter() + deadline
        while time.perf_counter() < until:
            readable, _, _ = select.select([self.master], [], [], 0.5)
            if readable:
                data = os.read(self.master, 65536)
                count += len(data)
                self.stream.feed(data)
                if ready(self.screen):
                    return time.perf_counter(), count
        raise RuntimeError("timed out; the screen:\n" + "\n".join(self.screen.display))

    def read_quiet(self):
        count = 0
        while select.select([self.master], [], [], QUIET)[0]:
            try:
                data = os.read(self.master, 65536)
            except OSError:  # the program has ended and its terminal closed
                break
            if not data:
                break
            count += len(data)
            self.stream.feed(data)
        return count

    def end(self):
        os.write(self.master, b"\x1b")
        self.process.wait(timeout=60)
        self.read_quiet()
        os.close(self.master)


def main():
    options = argparse.ArgumentParser()
    options.add_argument("wine")
    options.add_argument("program")
    options.add_argument("--runs", type=int, default=10)
    arguments = options.parse_args()

    # One start first, which also starts Wine's server, so that every measured run finds it.
    warm = Run(arguments.wine, arguments.program)
    warm.read_until(title_shown)
    warm.end()

    starts, downs = [], []
    for _ in range(arguments.runs):
        run = Run(arguments.wine, arguments.program)
        shown, _ = run.read_until(title_shown)
        starts.append((shown - run.started) * 1000)
        run.read_quiet()
        os.write(run.master, b"\x1b[B")
        _, count = run.read_until(lambda screen: bar_row(screen) == 4)
        downs.append(count + run.read_quiet())
        run.end()

    size = os.path.getsize(arguments.program)
    print(f"lha-guide.exe: {size:,} bytes")
    print(f"start to the first complete frame under Wine: median {statistics.median(starts):.0f} ms,"
          f" worst {max(starts):.0f} ms ({arguments.runs} runs)")
    print(f"bytes Wine's console writes for one Down arrow: median {statistics.median(downs):,.0f},"
          f" worst {max(downs):,}")


if __name__ == "__main__":
    main()
