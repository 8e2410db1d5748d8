"""`lha-guide --help` and the man page's OPTIONS name the same set of options."""

import os
import re
import unittest

from packaging_common import help_options, parse_arguments

ARGS, ARGV = parse_arguments()


def man_page_options(source):
    """The options that the tags of the man page's OPTIONS list name: every `Fl` on an
    `.It` line, `Fl \\-print` being --print and `Fl \\-` being --."""
    with open(source, encoding="utf-8") as page:
        text = page.read()
    section = re.search(r"(?ms)^\.Sh OPTIONS\n(.*?)^\.Sh ", text).group(1)
    options = set()
    for tag in re.findall(r"(?m)^\.It (.*)$", section):
        words = tag.split()
        for macro, argument in zip(words, words[1:]):
            if macro == "Fl":
                options.add("-" + argument.replace("\\-", "-"))
    return options


class HelpAndManPage(unittest.TestCase):
    def test_name_the_same_options(self):
        in_man_page = man_page_options(os.path.join(ARGS.source, "man/lha-guide.1"))
        self.assertIn("--print", in_man_page)
        self.assertEqual(help_options(ARGS.program), in_man_page)


if __name__ == "__main__":
    unittest.main(argv=ARGV, verbosity=2)
