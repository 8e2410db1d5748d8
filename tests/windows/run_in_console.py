#!/usr/bin/env python3
"""Runs a program in a pseudo-terminal of 80 by 25, reading and dropping what it draws, and
then prints the report it wrote and exits with its status:

    run_in_console.py REPORT PROGRAM [ARGUMENT...]

Wine gives a program started in a terminal a console that is that terminal, so the program
and the programs it starts share one console."""

import fcntl
import os
import select
import struct
import subprocess
import sys
import termios


def main():
    report, command = sys.argv[1], sys.argv[2:]
    if os.path.exists(report):
        os.remove(report)
    terminal, console = os.openpty()
    fcntl.ioctl(console, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    program = subprocess.Popen(
        command, stdin=console, stdout=console, stderr=console, start_new_session=True,
        preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(console)
    # Until the program ends: Wine's server may hold the terminal open for a while after.
    while program.poll() is None:
        if select.select([terminal], [], [], 0.1)[0]:
            try:
                os.read(terminal, 65536)
            except OSError:  # the terminal's other side closed
                break
    status = program.wait()
    if os.path.exists(report):
        with open(report, encoding="utf-8", errors="replace") as text:
            sys.stdout.write(text.read())
    else:
        print("no report was written")
    sys.exit(status if status >= 0 else 1)


if __name__ == "__main__":
    main()
