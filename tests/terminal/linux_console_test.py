"""The guide's frames through pyte, which follows the Linux console's rule for intensity:
SGR 90-97 (and SGR 1) set it, and a later SGR 30-37 keeps it. Every cell must show its
colour and be bright exactly when its attribute's foreground is.

Usage: linux_console_test.py GUIDE_FRAMES_DUMP"""

import subprocess
import sys

import pyte

ANSI_NAMES = ["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"]
PC_TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]  # the PC puts blue in bit 0, ANSI red


def frames(tool, mode):
    data = subprocess.run([tool, mode], check=True, stdout=subprocess.PIPE).stdout
    at = 0
    while at < len(data):
        end = data.index(b"\n", at)
        header = data[at:end].split()
        assert header[0] == b"frame", header
        count = int(header[1])
        frame = data[end + 1:end + 1 + count]
        at = end + 1 + count
        end = data.index(b"\n", at)
        attributes = bytes.fromhex(data[at:end].decode())
        at = end + 1
        yield frame, attributes


def expected(attribute):
    """(foreground, background, bright) as pyte names the colours."""
    if attribute & 0x7F == 0x07:
        return "default", "default", False
    return (ANSI_NAMES[PC_TO_ANSI[attribute & 7]], ANSI_NAMES[PC_TO_ANSI[(attribute >> 4) & 7]],
            attribute & 0x08 != 0)


def check(tool, mode):
    screen = pyte.Screen(80, 25)
    stream = pyte.ByteStream(screen)
    count = 0
    for frame, attributes in frames(tool, mode):
        count += 1
        stream.feed(frame)
        for row in range(25):
            line = screen.buffer[row]
            for column in range(80):
                attribute = attributes[row * 80 + column]
                cell = line[column]
                got = (cell.fg, cell.bg, cell.bold)
                want = expected(attribute)
                if cell.data == " " and attribute & 0x7F != 0x07:
                    got, want = got[1:2], want[1:2]  # a blank shows only its background
                if got != want:
                    print(f"{mode}, frame {count}, cell {column + 1},{row + 1}: attribute "
                          f"{attribute:02x} should be {want}, is {got}")
                    return False
    if count < 16:
        print(f"{mode}: only {count} frames")
        return False
    return True


def main():
    tool = sys.argv[1]
    ok = all([check(tool, "ansi16"), check(tool, "ansi8")])
    print("ok" if ok else "FAILED")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
