"""The real binary's command line: every option's answer, printed text pages against the
golden screens, and the ways a write can end."""

import argparse
import os
import pty
import select
import signal
import subprocess
import sys
import termios
import unittest

parser = argparse.ArgumentParser()
parser.add_argument("--program", required=True)
parser.add_argument("--golden", required=True)
parser.add_argument("--modules", required=True)
ARGS, rest = parser.parse_known_args()
sys.path.insert(0, ARGS.modules)
sys.dont_write_bytecode = True  # nothing written into the source tree
import golden  # noqa: E402

TRY_HELP = "Try 'lha-guide --help'."


def run(arguments, **kwargs):
    env = dict(os.environ)
    env.pop("NO_COLOR", None)
    env.update(kwargs.pop("env", {}))
    return subprocess.run([ARGS.program] + arguments, capture_output=True, env=env,
                          timeout=60, **kwargs)


def first_line(data):
    return data.decode("utf-8").split("\n")[0]


def expected_text(screen, without_prompt_row=False):
    rows = golden.load(ARGS.golden, screen).text
    if without_prompt_row:
        rows = rows[:-1]
    rows = [row.rstrip(" ") for row in rows]
    while rows and rows[-1] == "":
        rows.pop()
    return "".join(row + "\n" for row in rows)


class Options(unittest.TestCase):
    def test_each_command_line_answers_with_its_status_and_first_line(self):
        out, err = "stdout", "stderr"
        cases = [
            (["--help"], 0, out, "Usage: lha-guide [TOPIC]"),
            (["-h"], 0, out, "Usage: lha-guide [TOPIC]"),
            (["--version"], 0, out, "lha-guide 1.0"),
            (["-V"], 0, out, "lha-guide 1.0"),
            (["--list"], 0, out, " 1  Introduction to LHA."),
            (["-l"], 0, out, " 1  Introduction to LHA."),
            (["--print", "7"], 0, out, ""),
            (["--print", " 3"], 0, out, ""),
            (["--print=title", "--"], 0, out, ""),
            (["--bogus"], 2, err, "lha-guide: unrecognized option '--bogus'"),
            (["-x"], 2, err, "lha-guide: invalid option -- 'x'"),
            (["-p"], 2, err, "lha-guide: option requires an argument -- 'p'"),
            (["--print"], 2, err, "lha-guide: option '--print' requires an argument"),
            (["--list=2"], 2, err, "lha-guide: option '--list' doesn't allow an argument"),
            (["-p", "1", "--format", "pdf"], 2, err,
             "lha-guide: invalid format 'pdf' (text, ansi, html or svg)"),
            (["-p", "1", "--color=often"], 2, err,
             "lha-guide: invalid argument 'often' for '--color' (auto, always or never)"),
            (["--format", "text"], 2, err, "lha-guide: --format is an option of --print"),
            (["--color"], 2, err, "lha-guide: --color is an option of --print"),
            # A topic is looked up before the guide looks for its terminal.
            (["7"], 1, err, "lha-guide: standard output is not a terminal (to write a screen"
                            " there, use --print; see --help)"),
            (["--", "--help"], 2, err, "lha-guide: no screen '--help' (title, all, 1 to 13, or"
                                       " words of a topic's title: see lha-guide --list)"),
            (["zip"], 2, err, "lha-guide: no screen 'zip' (title, all, 1 to 13, or words"
                              " of a topic's title: see lha-guide --list)"),
            (["14"], 2, err, "lha-guide: no topic 14 (the topics are 1 to 13)"),
            (["extract"], 2, err, "lha-guide: screen 'extract' is ambiguous: 8 'Extracting"
                                  " a file from an archive', 13 'Self-Extracting files SFX'"),
            (["all"], 2, err, "lha-guide: 'all' is not a topic to open (title, 1 to 13, or words"
                              " of a topic's title: see lha-guide --list)"),
            (["-l", "adding"], 2, err,
             "lha-guide: --list and a topic to open ('adding') cannot be used together"),
            (["--print", "3", "adding"], 2, err, "lha-guide: extra operand 'adding'"),
            (["adding", "--format", "html"], 2, err, "lha-guide: --format is an option of --print"),
            (["-p", "1", "2"], 2, err, "lha-guide: extra operand '2'"),
            (["-l", "-p", "1"], 2, err, "lha-guide: --list and --print cannot be used together"),
            (["-p", "14"], 2, err, "lha-guide: no topic 14 (the topics are 1 to 13)"),
            (["-p", " 14 "], 2, err, "lha-guide: no topic 14 (the topics are 1 to 13)"),
            (["-p", "zip"], 2, err, "lha-guide: no screen 'zip' (title, all, 1 to 13, or words"
                                    " of a topic's title: see lha-guide --list)"),
            (["-p", "extract"], 2, err, "lha-guide: screen 'extract' is ambiguous: 8 'Extracting"
                                        " a file from an archive', 13 'Self-Extracting files SFX'"),
        ]
        for arguments, status, stream, line in cases:
            with self.subTest(arguments=arguments):
                result = run(arguments)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertEqual(first_line(getattr(result, stream)), line)
                if status == 2:
                    self.assertEqual(result.stdout, b"")
                    self.assertEqual(result.stderr.decode().split("\n")[1:], [TRY_HELP, ""])
                elif stream == err:
                    self.assertEqual(result.stdout, b"")
                else:
                    self.assertEqual(result.stderr, b"")

    def test_what_the_command_line_holds_is_shown_escaped(self):
        # Exactly these bytes: no control character, no stray byte, one line and the hint.
        cases = [
            (["--format", b"\x1b]0;owned\x07", "-p", "1"],
             b"invalid format '\\e]0;owned\\a' (text, ansi, html or svg)"),
            (["--print", b"\x1b[2J"],
             b"no screen '\\e[2J' (title, all, 1 to 13, or words of a topic's title:"
             b" see lha-guide --list)"),
            (["-p", "1", "--format", b"a\nb"],
             b"invalid format 'a\\nb' (text, ansi, html or svg)"),
            ([b"-\xff"], b"invalid option -- '\\xff'"),
            ([b"--\xc2\x9b2J"], b"unrecognized option '--\\xc2\\x9b2J'"),
            ([b"caf\xc3\xa9"],
             b"no screen 'caf\xc3\xa9' (title, all, 1 to 13, or words of a topic's title:"
             b" see lha-guide --list)"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                result = run(arguments)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr,
                                 b"lha-guide: " + message + b"\n" + TRY_HELP.encode() + b"\n")

    def test_help_has_one_line_for_each_option_in_order(self):
        lines = run(["--help"]).stdout.decode().splitlines()
        first = next(i for i, line in enumerate(lines) if line.lstrip().startswith("-"))
        self.assertEqual([line.split()[0].rstrip(",") for line in lines[first:]],
                         ["-p", "--format", "--color[=WHEN]", "-l", "-h", "-V"])
        self.assertTrue(all(len(line) <= 80 for line in lines))

    def test_version_names_the_copyright_and_licence(self):
        self.assertEqual(run(["-V"]).stdout.decode(),
                         "lha-guide 1.0\nCopyright (c) 2026 the lha-guide authors\nMIT License\n")

    def test_list_shows_the_titles_as_the_menu_does(self):
        lines = run(["--list"]).stdout.decode().splitlines()
        menu = golden.load(ARGS.golden, "title").text
        self.assertEqual(len(lines), 13)
        for number, line in enumerate(lines, start=1):
            self.assertEqual(line[:4], "%2d  " % number)
            # The menu's rows 4 to 16 hold the topics, inside the frame from column 30.
            self.assertEqual(line[4:], menu[number + 2][29:73].rstrip(" ║"))


class PrintedText(unittest.TestCase):
    def test_every_screen_is_the_live_screen_s_characters(self):
        for screen in golden.SCREENS:
            with self.subTest(screen=screen):
                result = run(["--print", screen])  # not a terminal: text by default
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stdout.decode(), expected_text(screen))
                self.assertEqual(run(["-p", screen, "--format=text", "--color=always"]).stdout,
                                 result.stdout)

    def test_a_screen_is_found_by_the_words_of_its_title(self):
        self.assertEqual(run(["-p", "DELETE"]).stdout, run(["-p", "7"]).stdout)
        self.assertEqual(run(["-p", "option switches"]).stdout, run(["-p4"]).stdout)

    def test_all_is_the_thirteen_pages_without_prompts_between_form_feeds(self):
        pages = run(["--print", "all"]).stdout.decode().split("\f\n")
        self.assertEqual(pages, [expected_text(str(n), True) for n in range(1, 14)])
        ansi = run(["--print", "all", "--format", "ansi"]).stdout.decode().split("\f\n")
        self.assertEqual(len(ansi), 13)
        self.assertTrue(all(page.count("\n") == 24 for page in ansi))

    def test_colour_by_default_only_to_a_terminal_without_no_color(self):
        cases = [({}, True), ({"NO_COLOR": "1"}, False), ({"NO_COLOR": ""}, True)]
        for env, coloured in cases:
            with self.subTest(env=env):
                self.assertEqual(b"\x1b[" in self.run_on_terminal(["-p", "3"], env), coloured)
        self.assertIn(b"\x1b[", run(["-p", "3", "--color"]).stdout)
        self.assertNotIn(b"\x1b[", self.run_on_terminal(["-p", "3", "--color=never"], {}))

    def run_on_terminal(self, arguments, env):
        """Standard output a pseudo-terminal: what arrived there, checking that the terminal's
        modes are as they were."""
        master, slave = pty.openpty()
        try:
            modes = termios.tcgetattr(slave)
            process = subprocess.Popen([ARGS.program] + arguments, stdout=slave,
                                       stderr=subprocess.PIPE,
                                       env={k: v for k, v in {**os.environ, **env}.items()
                                            if k != "NO_COLOR" or "NO_COLOR" in env})
            output = b""
            while True:
                ended = process.poll() is not None
                ready, _, _ = select.select([master], [], [], 0 if ended else 0.1)
                if ready:
                    output += os.read(master, 65536)
                elif ended:
                    break
            self.assertEqual(process.returncode, 0)
            self.assertEqual(termios.tcgetattr(slave), modes, "the terminal's modes changed")
            process.stderr.close()
            return output
        finally:
            os.close(slave)
            os.close(master)


class Writing(unittest.TestCase):
    def reader_goes_away(self, sigpipe):
        # The SVG of every page is larger than a pipe holds, so the writer is still writing
        # when the reader leaves.
        process = subprocess.Popen([ARGS.program, "--print", "all", "--format", "svg"],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   restore_signals=False,
                                   preexec_fn=lambda: signal.signal(signal.SIGPIPE, sigpipe))
        process.stdout.readline()
        process.stdout.close()
        status = process.wait(timeout=60)
        err = process.stderr.read()
        process.stderr.close()
        return status, err

    def test_a_reader_that_goes_away_ends_it_as_a_pipeline_expects(self):
        # Killed by SIGPIPE as any writer in a pipeline; with SIGPIPE ignored, a failed write.
        self.assertEqual(self.reader_goes_away(signal.SIG_DFL), (-signal.SIGPIPE, b""))
        self.assertEqual(self.reader_goes_away(signal.SIG_IGN),
                         (1, b"lha-guide: write error: Broken pipe\n"))

    def test_a_full_device_gives_one_line_and_status_1(self):
        for arguments in (["-p", "3"], ["--help"], ["--list"]):
            with self.subTest(arguments=arguments):
                with open("/dev/full", "wb") as full:
                    result = subprocess.run([ARGS.program] + arguments, stdout=full,
                                            stderr=subprocess.PIPE, timeout=60)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode(),
                                 "lha-guide: write error: No space left on device\n")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + rest)
