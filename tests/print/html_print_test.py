"""The HTML form of every screen, read back by a real HTML parser: each cell's character and
colours must be the golden screen's, and the page must need nothing from outside. Shown by
headless Chromium, the page must be the 80 by 25 grid of cells in their colours."""

import argparse
import html.parser
import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
import golden
import png

parser = argparse.ArgumentParser()
parser.add_argument("--program", required=True)
parser.add_argument("--golden", required=True)
parser.add_argument("--chromium", required=True)
ARGS, rest = parser.parse_known_args()


def hex_colour(rgb):
    return "#%02x%02x%02x" % rgb


class ScreenReader(html.parser.HTMLParser):
    """Collects the cells of each <pre class="screen">: character, colour, background, blink."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.screens = []
        self.in_screen = False
        self.span = None
        self.charset = None
        self.references = []
        self.style_text = ""
        self.in_style = False
        self.tags = []

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        self.tags.append(tag)
        for name in ("src", "href", "srcset", "data"):
            if name in attributes:
                self.references.append((tag, name, attributes[name]))
        if tag == "meta" and "charset" in attributes:
            self.charset = attributes["charset"].lower()
        if tag == "style":
            self.in_style = True
        if tag == "pre" and attributes.get("class") == "screen":
            self.in_screen = True
            self.screens.append([[]])
        elif tag == "span" and self.in_screen:
            style = dict(part.split(":") for part in attributes["style"].split(";"))
            self.span = (style["color"], style["background"],
                         "blink" in attributes.get("class", "").split())

    def handle_endtag(self, tag):
        if tag == "pre":
            self.in_screen = False
        elif tag == "span":
            self.span = None
        elif tag == "style":
            self.in_style = False

    def handle_data(self, data):
        if self.in_style:
            self.style_text += data
        if not self.in_screen:
            return
        rows = self.screens[-1]
        for character in data:
            if character == "\n":
                rows.append([])
            else:
                self.test_case.assertIsNotNone(self.span, "a character outside every span")
                rows[-1].append((character,) + self.span)


def read(arguments, test_case):
    result = subprocess.run([ARGS.program] + arguments + ["--format", "html"],
                            capture_output=True, timeout=60)
    test_case.assertEqual(result.returncode, 0, result.stderr)
    reader = ScreenReader()
    reader.test_case = test_case
    reader.feed(result.stdout.decode("utf-8"))
    reader.close()
    return reader


class HtmlPrint(unittest.TestCase):
    def assert_shows(self, rows, screen):
        want = golden.load(ARGS.golden, screen)
        self.assertEqual(rows[-1], [], "each row ends with a newline")
        rows = rows[:-1]
        self.assertEqual(len(rows), want.rows)
        for row in range(want.rows):
            self.assertEqual(len(rows[row]), want.columns, "row %d" % row)
            for column in range(want.columns):
                attribute = want.attributes[row][column]
                self.assertEqual(rows[row][column],
                                 (want.text[row][column],
                                  hex_colour(want.foreground(column, row)),
                                  hex_colour(want.background(column, row)),
                                  bool(attribute & 0x80)),
                                 "cell %d,%d" % (column, row))

    def test_every_cell_of_every_screen_is_the_golden_screen_s(self):
        for screen in golden.SCREENS:
            with self.subTest(screen=screen):
                reader = read(["--print", screen], self)
                self.assertEqual(len(reader.screens), 1)
                self.assert_shows(reader.screens[0], screen)

    def test_the_page_is_self_contained_utf8_and_blinks(self):
        reader = read(["--print", "title"], self)
        self.assertEqual(reader.charset, "utf-8")
        self.assertEqual(reader.references, [])
        self.assertNotIn("url(", reader.style_text)
        self.assertNotIn("@import", reader.style_text)
        self.assertFalse({"script", "link", "img", "iframe", "object"} & set(reader.tags))
        self.assertRegex(reader.style_text, r"span\.blink \{ animation: blink [0-9.]+s")
        self.assertRegex(reader.style_text, r"@keyframes blink \{ 50% \{ color: transparent")

    def test_all_is_every_page_with_its_prompt(self):
        reader = read(["--print", "all"], self)
        self.assertEqual(len(reader.screens), 13)
        for number, rows in enumerate(reader.screens, start=1):
            self.assert_shows(rows, str(number))


class HtmlInABrowser(unittest.TestCase):
    BODY = (0x22, 0x22, 0x22)  # the page around the screen

    def screenshot(self, page):
        with tempfile.TemporaryDirectory() as directory:
            html_path = os.path.join(directory, "screen.html")
            png_path = os.path.join(directory, "screen.png")
            with open(html_path, "wb") as file:
                file.write(page)
            command = [ARGS.chromium, "--headless", "--disable-gpu", "--no-first-run",
                       "--user-data-dir=" + os.path.join(directory, "profile"),
                       "--window-size=1000,700", "--screenshot=" + png_path,
                       "file://" + html_path]
            # Chromium keeps its sandbox wherever it can make one: not as root, which it
            # refuses, nor where it says the sandbox cannot start (no unprivileged user
            # namespaces and no setuid sandbox: a chroot, a container's default settings).
            if os.getuid() == 0:
                command.insert(1, "--no-sandbox")
            shown = subprocess.run(command, capture_output=True, timeout=120)
            if shown.returncode != 0 and b"No usable sandbox" in shown.stderr:
                print("Chromium cannot make its sandbox on this machine: running it with"
                      " --no-sandbox", flush=True)
                command.insert(1, "--no-sandbox")
                shown = subprocess.run(command, capture_output=True, timeout=120)
            self.assertEqual(shown.returncode, 0, shown.stderr.decode(errors="replace"))
            with open(png_path, "rb") as file:
                return png.decode(file.read())

    def test_the_screen_is_a_grid_of_25_rows_of_80_cells_in_their_colours(self):
        page = subprocess.run([ARGS.program, "--print", "title", "--format", "html"],
                              capture_output=True, timeout=60, check=True).stdout
        image = self.screenshot(page)
        xs = [x for x in range(image.width) if image.at(x, 30) != self.BODY]
        ys = [y for y in range(image.height) if image.at(30, y) != self.BODY]
        left, right, top, bottom = xs[0], xs[-1] + 1, ys[0], ys[-1] + 1
        cell_width = (right - left) / 80
        cell_height = (bottom - top) / 25
        # A monospace font's cell is about twice as high as it is wide.
        self.assertTrue(1.5 < cell_height / cell_width < 2.5, (cell_width, cell_height))
        want = golden.load(ARGS.golden, "title")
        for row in range(want.rows):
            for column in range(1, want.columns - 1):
                # A blank between blanks: no neighbour's letter reaches its middle.
                if want.text[row][column - 1:column + 2] != "   ":
                    continue
                x = int(left + (column + 0.5) * cell_width)
                y = int(top + (row + 0.5) * cell_height)
                self.assertEqual(image.at(x, y), want.background(column, row),
                                 "cell %d,%d" % (column, row))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + rest)
