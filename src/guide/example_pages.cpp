// The nine worked-example pages. Each shows an example LHA command line, a diagram of
// leader lines that ties each part of the command to a label, and notes. One entry per
// screen row, row 1 first; nullptr is a blank row. Every line starts in yellow on blue.
//
// A diagram's bars stand under the parts of the example command right above it; its
// labels read from the last part of the command (top) to the first (bottom).

#include <array>
#include <cstddef>

#include "guide/cp437_literal.h"
#include "guide/topic_pages.h"

namespace guide {

namespace {

// clang-format off

constexpr const char* const compressOneFilePage[] = {
    nullptr,
    "     To compress one file called DATA.TXT."_cp437,
    nullptr,
    "   <BRIGHT MAGENTA>  EXAMPLES:<NORMAL>   LHA a DATA DATA.TXT"_cp437,
    "            or"_cp437,
    "                 LHA a DATA.LZH DATA.TXT"_cp437,
    "                     │    │       │     "_cp437,
    "                     │    │       │     "_cp437,
    "                     │    │       │     "_cp437,
    "                     │    │       └─ file (or files) to be added/compressed."_cp437,
    "                     │    └───────── the name you give to the archive."_cp437,
    "                     └────────────── command."_cp437,
    "  <BRIGHT CYAN>   NOTES:"_cp437,
    "     You need not type the extension (.LZH) on the archive's name; LHA adds"_cp437,
    "     it for you, so either example above creates the archive file DATA.LZH."_cp437,
    nullptr,
    "     The (a) in the examples is called a command. If you type LHA <ret>, that"_cp437,
    "          is, LHA by itself followed by the Enter key, LHA will display the"_cp437,
    "          list of its commands, with a very short summary of what each does."_cp437,
};

// In the second diagram one label serves three files, so a tee, a joint and a corner tie them
// together. Each name and the space after it take 9 columns, which is why the joints stand 9
// apart; a name of another length means redrawing the line. WriteMarkup takes 128 bytes of a line,
// tags included. The longest note here has 100 bytes, of which 24 are tags, so it fills 76
// columns. Text past the limit would be dropped without a sign.
constexpr const char* const addingFilesPage[] = {
    nullptr,
    "    ADDING a program to an existing archive file:"_cp437,
    nullptr,
    "  <BRIGHT MAGENTA>  EXAMPLE: <NORMAL> LHA a DATA DATA.WP1"_cp437,
    "                      │   │ "_cp437,
    "                      │   └────── file to be added to archive"_cp437,
    "                      └────────── name of archive file"_cp437,
    nullptr,
    "    ADDING SEVERAL files at one time:"_cp437,
    nullptr,
    "  <BRIGHT MAGENTA>  EXAMPLE:<NORMAL>  LHA a DATA PG01.DOC PG02.DOC PG03.DOC"_cp437,
    "                     │    ├────────┴────────┘"_cp437,
    "                     │    └────── files to be added to archive"_cp437,
    "                     └─────────── name of archive file"_cp437,
    nullptr,
    " <BRIGHT CYAN>   NOTES:"_cp437,
    "    LHA will accept wildcards. <BRIGHT MAGENTA> EXAMPLE:<NORMAL> LHA a DATA *.DOC  will add all"_cp437,
    "    the files in the directory with the extension DOC to the archive DATA."_cp437,
    "    If no file name is typed after the archive's name, LHA adds all files in"_cp437,
    "    the directory to the archive.<BRIGHT MAGENTA> EXAMPLE:<NORMAL> LHA a DATA  will add all files in"_cp437,
    "    the current directory to an archive DATA.LZH (LHA supplies the .LZH)."_cp437,
    nullptr,
};

// Tags take bytes in the source but no columns on the screen, so the bars look too far left here.
// In the example line the two tags take 24 bytes: the d is byte 43 of the string but shows in
// column 19, where the first bar stands. When a tag or the spaces before the command change, count
// the columns without the tags.
constexpr const char* const deletingFilesPage[] = {
    nullptr,
    "    DELETING a file called PAGE.TXT from the archive:"_cp437,
    nullptr,
    "  <BRIGHT MAGENTA>  EXAMPLE:<NORMAL>  LHA d MYFILES PAGE.TXT"_cp437,
    "                  │  │       │ "_cp437,
    "                  │  │       └───── name of file within archive to delete."_cp437,
    "                  │  └───────────── name of archive file."_cp437,
    "                  └──────────────── command."_cp437,
    nullptr,
    nullptr,
    nullptr,
    " <BRIGHT CYAN>   NOTES:"_cp437,
    "          To delete from the archive MYFILES all files with the extension"_cp437,
    "          DOC use wildcards.<BRIGHT MAGENTA> EXAMPLE:<NORMAL> LHA d MYFILES *.DOC"_cp437,
};

// A colour does not carry over to the next line, so each of the last three lines repeats the
// magenta tag, and without it that line would show in yellow. The NORMAL tag after a heading
// returns to the default colours, which keeps the rest of the line out of the heading's colour.
constexpr const char* const extractingFilePage[] = {
    nullptr,
    "  EXTRACTING a file called PAGE1.TXT from an archive:"_cp437,
    nullptr,
    " <BRIGHT MAGENTA> EXAMPLE:<NORMAL>  LHA e MYFILES PAGE1.TXT"_cp437,
    "                │  │       │"_cp437,
    "                │  │       └───── name of file to be extracted from archive."_cp437,
    "                │  └───────────── name of archive file."_cp437,
    "                └──────────────── command."_cp437,
    nullptr,
    nullptr,
    nullptr,
    "<BRIGHT CYAN>  NOTES:<NORMAL> Remember that LHA's wildcards (*.*) may be used to extract files"_cp437,
    "         with the same names.<BRIGHT MAGENTA> EXAMPLE:<NORMAL> LHA e MYFILES *.TXT  will extract all"_cp437,
    "         the files that have the extension TXT from the archive MYFILES."_cp437,
    nullptr,
    " <BRIGHT MAGENTA>        To extract all files in the archive type LHA e MYFILES"_cp437,
    " <BRIGHT MAGENTA>        This will extract all files in the archive MYFILES to the current"_cp437,
    " <BRIGHT MAGENTA>        directory"_cp437,
};

// Only the command and the archive name need a label, so the diagram has two bars and two label
// rows, and the notes begin on row 11 rather than row 12 as on the page for deleting. The notes
// heading needs no NORMAL tag, because nothing follows it on its line.
constexpr const char* const listingArchivePage[] = {
    nullptr,
    "    LISTING or VIEWING the contents of an archive:"_cp437,
    nullptr,
    " <BRIGHT MAGENTA>   EXAMPLE:<NORMAL>  LHA l MYFILES"_cp437,
    "                  │  │"_cp437,
    "                  │  └──────────── name of archive file."_cp437,
    "                  └─────────────── command."_cp437,
    nullptr,
    nullptr,
    nullptr,
    "  <BRIGHT CYAN>          NOTES:"_cp437,
    "            Typing LHA l /x MYFILES lists the files in the archive together"_cp437,
    "            with the full path name of each one, not just its file name."_cp437,
    nullptr,
    "            The v command can take the place of l in the example above. It"_cp437,
    "            lists the files with their full path names as well, the same as"_cp437,
    "            typing: LHA l /x MYFILES"_cp437,
};

// The tee and the corner join the two file names to one label. They stand 12 columns apart, the 11
// characters of SAMPLE1.EXE and one space. The notes begin on the heading's own line, in column 14
// once the tags are gone, so the lines below are padded with 13 spaces to line up with them.
constexpr const char* const movingFilesPage[] = {
    nullptr,
    "    MOVE files into archive and delete files from your directory:"_cp437,
    nullptr,
    " <BRIGHT MAGENTA>   EXAMPLE:<NORMAL>  LHA m MYFILES SAMPLE1.EXE SAMPLE2.EXE"_cp437,
    "                  │  │       ├───────────┘"_cp437,
    "                  │  │       └─── file(s) to be moved into archive."_cp437,
    "                  │  └─────────── name of archive file."_cp437,
    "                  └────────────── command."_cp437,
    nullptr,
    nullptr,
    nullptr,
    " <BRIGHT CYAN>     NOTES:<NORMAL> To put files in an archive and keep them in your directory, use"_cp437,
    "             the u (update) command. It works just like the a (add) command,"_cp437,
    "             except that a file of the same name already in the archive is"_cp437,
    "             overwritten only if the file you add has a newer time stamp."_cp437,
    nullptr,
};

// The notes start one column further right than on the page for moving files, so their
// continuation lines have 14 leading spaces. The second example has no diagram, and its tag comes
// after some of the indent, which makes no difference on the screen because spaces show only the
// background.
constexpr const char* const printingTextFilePage[] = {
    nullptr,
    "    DISPLAY or PRINT a text file in an archive:"_cp437,
    nullptr,
    " <BRIGHT MAGENTA>   EXAMPLE:<NORMAL>  LHA p MYFILES LHA.DOC"_cp437,
    "                  │  │       │"_cp437,
    "                  │  │       └───── name of text file to be displayed."_cp437,
    "                  │  └───────────── name of archive containing text file."_cp437,
    "                  └──────────────── command."_cp437,
    nullptr,
    nullptr,
    nullptr,
    " <BRIGHT CYAN>      NOTES:<NORMAL> The example above sends the output to your screen. If you add"_cp437,
    "              the word prn after the name of the text file, LHA sends its"_cp437,
    "              output to the printer instead of to the screen, like this:"_cp437,
    nullptr,
    "          <BRIGHT MAGENTA>    EXAMPLE:<NORMAL> LHA p MYFILES LHA.DOC prn"_cp437,
};

// The first line of the notes is the one to watch when rewording: it has 98 bytes, of which 21 are
// tags, and so fills 77 columns. The lines after it are padded with 19 spaces to stand under its
// first word.
constexpr const char* const testingArchivePage[] = {
    nullptr,
    "    TEST the integrity of an archive:"_cp437,
    nullptr,
    " <BRIGHT MAGENTA>   EXAMPLE:<NORMAL>  LHA t MYFILES"_cp437,
    "                  │  │"_cp437,
    "                  │  └─────────── name of archive file."_cp437,
    "                  └────────────── command."_cp437,
    nullptr,
    nullptr,
    nullptr,
    "  <BRIGHT CYAN>          NOTES:<NORMAL> The example above tests the integrity of every file in the"_cp437,
    "                   archive file MYFILES.LZH"_cp437,
    nullptr,
    "                   LHA can check itself in just the same way. To do so,"_cp437,
    "                   type: LHA t LHA.EXE"_cp437,
};

// With 23 rows this is the longest of the nine pages, so an added line is most likely to run out
// of screen here. The last example's tag is in mixed case, which works because the markup reader
// lowers the letters before the lookup. The double backslash in its path is a single character in
// the string and takes one column, so the diagram below is drawn for one.
constexpr const char* const selfExtractingPage[] = {
    nullptr,
    "                      SELF-EXTRACTING FILES  (SFX)"_cp437,
    "                  ───────────────────────────────────"_cp437,
    "   LHA makes a self-extracting file from an archive, so you must first make"_cp437,
    " an archive with the extension LZH, using the (a) command. The (s) command"_cp437,
    " then turns that archive into a self-extracting file, an executable program,"_cp437,
    " without altering the archive file itself, which stays just as it was. The"_cp437,
    " example below creates a self-extracting file called MYFILES.EXE."_cp437,
    nullptr,
    " <BRIGHT MAGENTA>  EXAMPLE:<NORMAL>  LHA s MYFILES.LZH"_cp437,
    "                 │  └── name of archive (adding the extension .LZH optional)"_cp437,
    "                 └───── command."_cp437,
    nullptr,
    " <BRIGHT CYAN>  NOTES:<NORMAL> LHA makes two models of self-extracting files, and the example above"_cp437,
    "        makes the small one. It extracts files only to the current directory"_cp437,
    "        and is about 2K smaller than the large model. To make the large model"_cp437,
    "        add the (x) option.  For<BRIGHT MAGENTA> EXAMPLE:<NORMAL> LHA s /x MYFILES"_cp437,
    "        The large model lets the person who runs it name the directory that"_cp437,
    "        the files go into, by typing its path after the name, like this:"_cp437,
    nullptr,
    "<Bright Magenta>    EXAMPLE:<NORMAL> MYFILES.EXE c:\\UTIL"_cp437,
    "              │            └─── path the files will extract to."_cp437,
    "              └──────────────── SFX (do not need to type the .EXE)"_cp437,
};

// clang-format on

constexpr std::array<PageLines, 9> examplePages = {
    compressOneFilePage,  addingFilesPage,    deletingFilesPage,
    extractingFilePage,   listingArchivePage, movingFilesPage,
    printingTextFilePage, testingArchivePage, selfExtractingPage,
};

// The position in examplePages decides the topic: entry 0 is topic 5 and entry 8 is topic 13.
// Moving a page within the table, or putting one in the middle, gives the pages after it other
// topic numbers, and the menu has to agree with them.
constexpr int firstExampleTopic = 5;

}  // namespace

// Finds a page by its topic number. The strings behind the rows are compile-time constants with
// static storage, so their pointers stay valid for the whole run and nobody has to free them.
PageLines ExamplePageLines(int topic) {
    const int index = topic - firstExampleTopic;
    // The range is tested while the index is still signed. Topic 4 gives -1 and topic 14 gives 9,
    // and both are turned away; cast first, the -1 would become a huge unsigned number.
    if (index < 0 || index >= static_cast<int>(examplePages.size())) {
        // An empty result means that the topic has no worked example, which is so for topics 1 to
        // 4 as well as for numbers outside the menu.
        return {};
    }
    return examplePages[static_cast<std::size_t>(index)];
}

}  // namespace guide
