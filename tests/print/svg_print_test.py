"""The SVG form of the screens: valid XML whose text is the golden screen's characters, and,
drawn by a real SVG renderer (rsvg-convert) at two zoom levels, the right colours, full
blocks filled edge to edge and a double frame whose corners join."""

import argparse
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ElementTree

sys.dont_write_bytecode = True  # nothing written into the source tree
import golden
import png

parser = argparse.ArgumentParser()
parser.add_argument("--program", required=True)
parser.add_argument("--golden", required=True)
parser.add_argument("--rsvg", required=True)
ARGS, rest = parser.parse_known_args()

SVG = "{http://www.w3.org/2000/svg}"
CELL_WIDTH, CELL_HEIGHT = 8, 16
ZOOMS = (1, 2)
LINES = set("─│┌┐└┘├┤┬┴┼═║╒╓╔╕╖╗╘╙╚╛╜╝╞╟╠╡╢╣╤╥╦╧╨╩╪╫╬")
BLOCKS_AND_SHADES = set("█▄▌▐▀░▒▓")


def print_svg(screen):
    result = subprocess.run([ARGS.program, "--print", screen, "--format", "svg"],
                            capture_output=True, timeout=60, check=True)
    return result.stdout


_pictures = {}


def rasterise(screen, zoom):
    if (screen, zoom) not in _pictures:
        result = subprocess.run([ARGS.rsvg, "--zoom", str(zoom), "--format", "png"],
                                input=print_svg(screen), capture_output=True, timeout=60,
                                check=True)
        _pictures[(screen, zoom)] = png.decode(result.stdout)
    return _pictures[(screen, zoom)]


def cell_pixels(image, zoom, column, row):
    """Every pixel of one cell."""
    return [image.at(x, y)
            for y in range(row * CELL_HEIGHT * zoom, (row + 1) * CELL_HEIGHT * zoom)
            for x in range(column * CELL_WIDTH * zoom, (column + 1) * CELL_WIDTH * zoom)]


class SvgDocument(unittest.TestCase):
    def test_every_screen_is_valid_xml_with_the_golden_characters_on_their_cells(self):
        for screen in golden.SCREENS:
            with self.subTest(screen=screen):
                want = golden.load(ARGS.golden, screen)
                root = ElementTree.fromstring(print_svg(screen))
                self.assertEqual(root.tag, SVG + "svg")
                self.assertEqual((root.get("width"), root.get("height")), ("640", "400"))
                placed = {}
                for text in root.iter(SVG + "text"):
                    row = int(float(text.get("y"))) // CELL_HEIGHT
                    for character in text:
                        x = int(float(character.get("x")))
                        self.assertEqual(x % CELL_WIDTH, 0)
                        self.assertEqual(len(character.text), 1)
                        placed[(x // CELL_WIDTH, row)] = (character.text, text.get("fill"))
                for row in range(want.rows):
                    for column in range(want.columns):
                        character = want.text[row][column]
                        drawn = character in LINES or character in BLOCKS_AND_SHADES
                        if character == " " or drawn:
                            got = placed.get((column, row), (" ", None))[0]
                            self.assertEqual(got, " ", "cell %d,%d" % (column, row))
                        else:
                            self.assertEqual(placed.get((column, row)),
                                             (character, "#%02x%02x%02x" %
                                              want.foreground(column, row)),
                                             "cell %d,%d" % (column, row))
                references = [element for element in root.iter()
                              if any(name.endswith("href") for name in element.attrib)]
                self.assertEqual(references, [])


class SvgPicture(unittest.TestCase):
    def test_blank_cells_show_their_background_at_each_zoom(self):
        for screen in ("title", "7"):
            want = golden.load(ARGS.golden, screen)
            for zoom in ZOOMS:
                image = rasterise(screen, zoom)
                self.assertEqual((image.width, image.height), (640 * zoom, 400 * zoom))
                for row in range(want.rows):
                    for column in range(want.columns):
                        if want.text[row][column] != " ":
                            continue
                        # The middle of the cell: a neighbour's letter may reach its edges.
                        x = (column * CELL_WIDTH + CELL_WIDTH // 2) * zoom
                        y = (row * CELL_HEIGHT + CELL_HEIGHT // 2) * zoom
                        pixels = {image.at(x + dx, y + dy) for dx in (-1, 0) for dy in (-1, 0)}
                        self.assertEqual(pixels, {want.background(column, row)},
                                         "%s zoom %d cell %d,%d" % (screen, zoom, column, row))

    def test_a_full_block_fills_its_cell_edge_to_edge(self):
        want = golden.load(ARGS.golden, "title")
        blocks = [(column, row) for row in range(want.rows) for column in range(want.columns)
                  if want.text[row][column] == "█"]
        self.assertTrue(blocks)
        for zoom in ZOOMS:
            image = rasterise("title", zoom)
            for column, row in blocks:
                self.assertEqual(set(cell_pixels(image, zoom, column, row)),
                                 {want.foreground(column, row)},
                                 "zoom %d cell %d,%d" % (zoom, column, row))

    def test_the_double_frame_is_two_closed_lines(self):
        want = golden.load(ARGS.golden, "title")
        top = next(row for row in range(want.rows) if "╔" in want.text[row])
        left = want.text[top].index("╔")
        right = want.text[top].index("╗")
        bottom = next(row for row in range(want.rows) if "╚" in want.text[row])
        self.assertEqual(want.text[bottom].index("╝"), right)
        frame_cells = {(column, row) for row in range(top, bottom + 1)
                       for column in range(left, right + 1)
                       if row in (top, bottom) or column in (left, right)}
        colour = want.foreground(left, top)
        for zoom in ZOOMS:
            image = rasterise("title", zoom)
            inked = {(x, y) for column, row in frame_cells
                     for y in range(row * CELL_HEIGHT * zoom, (row + 1) * CELL_HEIGHT * zoom)
                     for x in range(column * CELL_WIDTH * zoom, (column + 1) * CELL_WIDTH * zoom)
                     if image.at(x, y) == colour}
            # Lines that did not join at a corner would fall apart into more pieces.
            self.assertEqual(len(components(inked)), 2, "zoom %d" % zoom)


def components(pixels):
    """The 4-connected pieces of a set of pixels."""
    left = set(pixels)
    pieces = []
    while left:
        stack = [left.pop()]
        piece = set(stack)
        while stack:
            x, y = stack.pop()
            for neighbour in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if neighbour in left:
                    left.remove(neighbour)
                    piece.add(neighbour)
                    stack.append(neighbour)
        pieces.append(piece)
    return pieces


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + rest)
