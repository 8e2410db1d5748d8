"""The golden screens of the guide (tests/guide/golden), read for the tests of printed screens."""

import os

VGA = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]

# Every screen there is, by the name --print knows it by.
SCREENS = ["title"] + [str(n) for n in range(1, 14)]


class Screen:
    """Rows of characters and rows of attribute bytes, 0-based."""

    def __init__(self, text_rows, attribute_rows):
        self.text = text_rows
        self.attributes = attribute_rows
        self.rows = len(text_rows)
        self.columns = len(text_rows[0])

    def foreground(self, column, row):
        return VGA[self.attributes[row][column] & 0x0F]

    def background(self, column, row):
        return VGA[(self.attributes[row][column] >> 4) & 0x07]


def load(golden_dir, screen):
    name = "title_screen" if screen == "title" else "topic_" + screen
    with open(os.path.join(golden_dir, name + ".txt"), encoding="utf-8") as file:
        lines = file.read().split("\n")
    legend_at = next(i for i, line in enumerate(lines) if line.startswith("attributes:"))
    text_rows = lines[:legend_at]
    letters = {}
    for entry in lines[legend_at].split()[1:]:
        letter, value = entry.split("=")
        letters[letter] = int(value, 16)
    attribute_rows = [[letters[c] for c in line] for line in lines[legend_at + 1:legend_at + 1 + len(text_rows)]]
    return Screen(text_rows, attribute_rows)
