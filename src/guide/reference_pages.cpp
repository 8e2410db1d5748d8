// The four reference pages: what LHA is, the general form of its command line, its command
// letters and its option letters. One entry per screen row, row 1 first; nullptr is a blank
// row. Every line starts in yellow on blue.

#include <array>
#include <cstddef>

#include "guide/cp437_literal.h"
#include "guide/topic_pages.h"

namespace guide {

namespace {

// clang-format off

constexpr const char* const introductionPage[] = {
    nullptr,
    "            LHA v2.13 is a file compression/archive program."_cp437,
    "     LHA was written by Haruyasu Yoshizaki. It takes ordinary program files"_cp437,
    "     or text files and compresses them to about a quarter to a third of"_cp437,
    "     their size, using compression tables and mathematical procedures that"_cp437,
    "     are built right into the program. LHA will handle a single file or a"_cp437,
    "     whole group of files at one time, and the files may be of any size. One"_cp437,
    "     archive file, which LHA gives the extension .LZH, can hold hundreds of"_cp437,
    "     files, so that an entire directory can be stored in about half of the"_cp437,
    "     space it took up before. Better still, all the files that belong to one"_cp437,
    "     program or one directory stay together in one archive, where none of"_cp437,
    "     them can go astray, ready to be brought back whenever they are needed."_cp437,
    nullptr,
    "     LHA can also make self-extracting archives. These are executable files"_cp437,
    "     that unpack themselves when run, so they need no LHA to be extracted."_cp437,
    nullptr,
    "     LHA saves floppy disk space: programs and data files that are seldom"_cp437,
    "     used can be compressed and put away until they are wanted. It is good"_cp437,
    "     for backups, too. Users of bulletin boards and information services"_cp437,
    "     need it as well, since programs there must be archived before they are"_cp437,
    "     uploaded, and LHA's high compression ratio saves both time and money."_cp437,
    nullptr,
};

// Colour tags take no screen cells, so columns have to be counted without them. Each explained
// term has its equals sign in column 15 and its text from column 17: for {command}, four spaces,
// nine characters and one more space make the 14 cells before the sign. The continuation rows
// match this with 16 leading spaces. The widest row shows 76 cells, within the 80 of the layout.
// The page uses 18 of the 24 entries allowed, and the double backslash shows as a single one.
constexpr const char* const generalFormatPage[] = {
    nullptr,
    "   General Format:"_cp437,
    nullptr,
    " <BRIGHT MAGENTA>     LHA {command} [/ {option} ARC [[DIR\\] [FILE]...]..."_cp437,
    " <BRIGHT MAGENTA>   [-+012|WDIR]...]"_cp437,
    nullptr,
    nullptr,
    " <BRIGHT CYAN>   {command}<NORMAL> = Command letter, Refer to (The Commands) If not used you will"_cp437,
    "                get a help screen listing them"_cp437,
    nullptr,
    " <BRIGHT CYAN>   {option}<NORMAL>  = Option, Refer to (Option Switches). One or more of these"_cp437,
    "                options may be used. They need an / or - in front of them."_cp437,
    nullptr,
    nullptr,
    " <BRIGHT CYAN>   ARC <NORMAL>      = Name of archive."_cp437,
    " <BRIGHT CYAN>   DIR <NORMAL>      = Base directory name."_cp437,
    " <BRIGHT CYAN>   FILE <NORMAL>     = File name or full pathname if specified."_cp437,
    " <BRIGHT CYAN>   WDIR <NORMAL>     = Working directory name."_cp437,
};

// This page is full: after its 24 entries the cursor stands on row 25, the row ReturnPrompt writes
// on. One more entry would put a line break on row 25 and scroll the page up. The list gives 3 + 3
// + 2 + 2 + 2 = 12 letters, which has to agree with the twelve named in the text. The <command>
// heading has the same brackets as a colour tag, so a tag of that name in the markup writer would
// change this row.
constexpr const char* const commandsPage[] = {
    nullptr,
    " <BRIGHT MAGENTA>                               COMMANDS"_cp437,
    nullptr,
    "     LHA has 12 commands. Run LHA by itself, without a command or a file"_cp437,
    "     name, and it lists them for you. This guide covers all twelve of them,"_cp437,
    "     with an example of each, though it cannot tell you everything there is"_cp437,
    "     to know about them. The way to master the commands is to experiment:"_cp437,
    "     try each one for yourself on a few spare files and see what it does."_cp437,
    "     ──────────────────────────────────────────────────────────────────"_cp437,
    nullptr,
    "   <command>"_cp437,
    "     a: Add files           u: Update files        m: Move files"_cp437,
    "     f: Freshen files       d: Delete files        p: disPlay files"_cp437,
    "     e: Extract files       x: eXtract files with pathnames"_cp437,
    "     l: List of files       v: View listing of files with pathnames"_cp437,
    "     s: make a Self-extracting archive   t: Test the integrity of an archive"_cp437,
    nullptr,
    nullptr,
    " <BRIGHT CYAN>    NOTES:<NORMAL> The best way to use LHA is to keep it in a directory that"_cp437,
    "            is on your search path, for then LHA is always at hand, whatever"_cp437,
    "            drive or directory you are in. Otherwise LHA has to be in the"_cp437,
    "            current directory, and then LHA puts itself (LHA.EXE) into the"_cp437,
    "            archive too. Your DOS manual tells how to set the search path."_cp437,
    nullptr,
};

// Seven rows of two letters and one last row make the 15 switches named in the text, so the two
// have to change together. The second letter of each pair stands in column 39. The ruled line is
// the one row here with characters outside ASCII: in UTF-8 each of its dashes is three bytes,
// while a screen cell holds one. With 19 entries the page has room for five more.
constexpr const char* const optionsPage[] = {
    nullptr,
    "  <BRIGHT MAGENTA>                               OPTIONS"_cp437,
    nullptr,
    "  The 15 option switches listed below are meant for advanced users, and most"_cp437,
    "  users will never need them. This guide touches on only some of them, where"_cp437,
    "  they turn up in the examples. For the full story on each of them, read the"_cp437,
    "  LHA manual (LHA213.DOC), which comes on the disk together with LHA itself."_cp437,
    "  ─────────────────────────────────────────────────────────────────"_cp437,
    nullptr,
    "    <option>"_cp437,
    "  r: Recursively collect files        w: assign Work directory"_cp437,
    "  x: allow eXtended file names        m: no Message for query "_cp437,
    "  p: distinguish full Path names      c: skip time-stamp Check "_cp437,
    "  a: allow any Attributes of files    z: Zero compression (only store)"_cp437,
    "  t: archive's Time-stamp option      h: select Header level (default = 1)"_cp437,
    "  o: use Old compatible method        n: display No indicator a/o pathname"_cp437,
    "  i: not Ignore lower case            l: display Long name with indicator"_cp437,
    "  -:  -  or  @  as the first letter of filenames"_cp437,
    nullptr,
};

// clang-format on

constexpr std::array<PageLines, 4> referencePages = {
    introductionPage,
    generalFormatPage,
    commandsPage,
    optionsPage,
};

}  // namespace

// The returned span points into arrays with static storage, so it stays valid for the whole run.
// Its length comes from the array's type, so a row can be added to a page without a count to
// update.
PageLines ReferencePageLines(int topic) {
    // TopicPageLines sends every topic up to 4 here, so 0 and negative numbers can arrive too and
    // have to be stopped before the subtraction below. The cast keeps the comparison signed.
    if (topic < 1 || topic > static_cast<int>(referencePages.size())) {
        // With an empty span the loop in WriteGuideLines writes no rows.
        return {};
    }
    // Topic 1 gives index 0, introductionPage, and topic 4 gives index 3, optionsPage.
    return referencePages[static_cast<std::size_t>(topic - 1)];
}

}  // namespace guide
