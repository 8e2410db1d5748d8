#include "terminal/terminfo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "named_cases.h"
#include "terminal/terminal_capabilities.h"

namespace {

using namespace terminal;
using sgr::ColourMode;

// Entries compiled by tic.
class Terminfo : public ::testing::Test {
  protected:
    // Runs once for each suite, so TerminfoSearch, which inherits it, compiles the entries again
    // for itself.
    static void SetUpTestSuite() {
        directory_ =
            std::filesystem::temp_directory_path() / ("terminfo-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(directory_);
        const std::filesystem::path source = directory_ / "entries.src";
        // The stream is a temporary, flushed and closed at the end of this statement, before tic
        // reads the file. 0x1000000 is 16777216, too large for a 16-bit number, so tic writes that
        // entry with 32-bit ones.
        std::ofstream(source) << "t-full|every capability the host reads,\n"
                                 "\tbce, colors#256, RGB,\n"
                                 "\tcivis=\\E[?25l, ech=\\E[%p1%dX, kmous=\\E[<,\n"
                                 "t-tc|24-bit colours in the 32-bit number format,\n"
                                 "\tcolors#0x1000000, Tc, XT,\n"
                                 "t-vt|no colours and nothing optional,\n"
                                 "\tam, el=\\E[K,\n";
        const std::string command =
            "tic -x -o '" + directory_.string() + "' '" + source.string() + "' 2>/dev/null";
        compiled_ = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(directory_); }

    void SetUp() override {
        // GTEST_SKIP returns from this function only; a derived SetUp has to ask IsSkipped before
        // it goes on.
        if (!compiled_) {
            GTEST_SKIP() << "tic could not compile the entries";
        }
        setenv("TERMINFO", directory_.c_str(), 1);
    }
    void TearDown() override { unsetenv("TERMINFO"); }

    // The raw bytes of a compiled entry, filed under its first letter: t-full is t/t-full. A file
    // that cannot be opened gives an empty string, which the caller has to rule out.
    static std::string Data(const std::string& name) {
        std::ifstream file(directory_ / name.substr(0, 1) / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    static inline std::filesystem::path directory_;
    static inline bool compiled_ = false;
};

TEST_F(Terminfo, ReadsTheCapabilitiesTheHostNeeds) {
    const auto full = FindTerminfo("t-full");
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->backgroundColourErase);
    EXPECT_EQ(full->colours, 256);
    EXPECT_TRUE(full->directColour);
    EXPECT_TRUE(full->hidesCursor);
    EXPECT_TRUE(full->erasesCharacters);
    EXPECT_TRUE(full->reportsMouse);

    const auto wide = FindTerminfo("t-tc");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->colours, 0x1000000);
    EXPECT_TRUE(wide->directColour);
    EXPECT_FALSE(wide->backgroundColourErase);

    const auto bare = FindTerminfo("t-vt");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->colours, 0);
    EXPECT_FALSE(bare->directColour || bare->hidesCursor || bare->erasesCharacters ||
                 bare->reportsMouse || bare->backgroundColourErase);

    EXPECT_FALSE(FindTerminfo("t-missing"));
    // A name with a path in it finds nothing, though an entry t-full exists.
    EXPECT_FALSE(FindTerminfo("../t/t-full"));
}

TEST_F(Terminfo, RejectsDataThatIsNoEntry) {
    const std::string full = Data("t-full");
    ASSERT_FALSE(full.empty());
    EXPECT_TRUE(ParseTerminfo(full));
    EXPECT_FALSE(ParseTerminfo(""));
    // Forty bytes reach past the 12-byte header but end inside the names, which run to byte 51
    // here.
    EXPECT_FALSE(ParseTerminfo(full.substr(0, 40)));
    // Only the magic number in the first two bytes is replaced, so the refusal rests on that
    // alone.
    EXPECT_FALSE(ParseTerminfo("\x34\x12" + full.substr(2)));
    // Cut inside the extended part: the standard capabilities still hold, the flag does not.
    const auto cut = ParseTerminfo(full.substr(0, full.size() - 4));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->colours, 256);
    // The extended names close the data, so the four bytes cut off are RGB and its NUL.
    EXPECT_FALSE(cut->directColour);
}

// Only what the entry offers; with no entry, what the family is known to.
TEST_F(Terminfo, FeaturesFollowTheEntry) {
    setenv("TERM", "t-vt", 1);
    const TerminalFeatures bare = FeaturesFromEnvironment();
    EXPECT_EQ(bare.render.colours, ColourMode::monochrome);
    EXPECT_FALSE(bare.render.eraseCharacters);
    EXPECT_FALSE(bare.render.cursorVisibility);
    EXPECT_FALSE(bare.mouseReporting);

    setenv("TERM", "t-full", 1);
    setenv("COLORTERM", "truecolor", 1);
    const TerminalFeatures full = FeaturesFromEnvironment();
    EXPECT_EQ(full.render.colours, ColourMode::trueColour);
    EXPECT_TRUE(full.render.backgroundColourErase && full.render.eraseCharacters &&
                full.render.cursorVisibility && full.mouseReporting);
    // Cleared so that it has no say in the family cases below.
    unsetenv("COLORTERM");

    // No entry is compiled under these names, so the answer has to come from the family in the
    // name.
    for (const char* family : {"kitty-made-up", "linux-made-up"}) {
        setenv("TERM", family, 1);
        EXPECT_TRUE(FeaturesFromEnvironment().render.backgroundColourErase) << family;
    }
    setenv("TERM", "screen-made-up", 1);
    EXPECT_FALSE(FeaturesFromEnvironment().render.backgroundColourErase);
    setenv("TERM", "vt100-made-up", 1);
    const TerminalFeatures vt = FeaturesFromEnvironment();
    EXPECT_FALSE(vt.render.eraseCharacters || vt.mouseReporting);
}

// ---- Entries damaged by hand, read as the terminal library reads them ----

using test_support::CaseName;
using test_support::PrintTo;

constexpr int noString = -1;

struct DamagedCase {
    const char* name;
    std::uint8_t bceByte;  // the byte of the boolean bce
    std::string table;     // the string table
    int civisOffset;       // where civis and ech start in it, or noString
    int echOffset;
    bool bce;  // what the terminal library makes of it
    bool civis;
    bool ech;
};

// A legacy entry with booleans up to bce and strings up to ech, all but these absent.
std::string LegacyEntry(const DamagedCase& c) {
    std::string data;
    auto put = [&data](int value) {
        data += static_cast<char>(value & 0xFF);
        data += static_cast<char>((value >> 8) & 0xFF);
    };
    const std::string names = std::string("d-") + c.name + '\0';
    constexpr int booleans = 29;  // bce is the last
    constexpr int strings = 38;   // civis is string 13, ech the last
    for (const int value : {0432, static_cast<int>(names.size()), booleans, 0, strings,
                            static_cast<int>(c.table.size())}) {
        put(value);
    }
    data += names;
    data += std::string(booleans - 1, '\0') + static_cast<char>(c.bceByte);
    if (data.size() % 2 != 0) {
        data += '\0';
    }
    for (int i = 0; i < strings; ++i) {
        put(i == 13 ? c.civisOffset : i == 37 ? c.echOffset : noString);
    }
    return data + c.table;
}

class DamagedEntry : public Terminfo, public ::testing::WithParamInterface<DamagedCase> {
  protected:
    // Whether tput, which reads the entry through the terminal library, finds the
    // capability: a boolean set, a string present.
    static bool LibraryFinds(const std::string& term, const char* capability) {
        const std::string command = "TERMINFO='" + directory_.string() + "' tput -T '" + term +
                                    "' " + capability + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

// A string must end with a NUL inside the string table, or it is absent (one cut at the
// table's end would be sent with whatever follows it). A boolean is set only by a byte of 1:
// setupterm counts any other byte as not set, whatever infocmp shows for it.
TEST_P(DamagedEntry, ReadsWhatTheTerminalLibraryReads) {
    const DamagedCase& c = GetParam();
    const std::string term = std::string("d-") + c.name;
    std::filesystem::create_directories(directory_ / "d");
    std::ofstream(directory_ / "d" / term, std::ios::binary) << LegacyEntry(c);

    const auto entry = FindTerminfo(term);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->backgroundColourErase, c.bce);
    EXPECT_EQ(entry->hidesCursor, c.civis);
    EXPECT_EQ(entry->erasesCharacters, c.ech);

    EXPECT_EQ(LibraryFinds(term, "bce"), c.bce) << "the row is not what the library reads";
    EXPECT_EQ(LibraryFinds(term, "civis"), c.civis) << "the row is not what the library reads";
    EXPECT_EQ(LibraryFinds(term, "ech 1"), c.ech) << "the row is not what the library reads";
}

const std::string civis = "\033[?25l";
const std::string ech = "\033[%p1%dX";

INSTANTIATE_TEST_SUITE_P(
    Entries, DamagedEntry,
    ::testing::Values(
        DamagedCase{"Whole", 1, civis + '\0' + ech + '\0', 0, 7, true, true, true},
        DamagedCase{"StringCutAtTheTableEnd", 1, civis + '\0' + ech, 0, 7, true, true, false},
        DamagedCase{"StringStartingAtTheTableEnd", 1, civis + '\0', 0, 7, true, true, false},
        DamagedCase{"StringStartingPastTheTableEnd", 1, civis + '\0', 0, 20, true, true, false},
        DamagedCase{"StringAtANegativeOffset", 1, civis + '\0', -3, noString, true, false, false},
        DamagedCase{"BooleanByteTwo", 2, civis + '\0', 0, noString, false, true, false},
        DamagedCase{"BooleanByteCancelled", 0xFE, civis + '\0', 0, noString, false, true, false},
        DamagedCase{"BooleanByteAbsent", 0xFF, civis + '\0', 0, noString, false, true, false}),
    CaseName<DamagedCase>);

// ---- What is no entry, ahead of the one that is ----

enum class Stray { fifo, linkToACharacterDevice, directory, junk };

struct StrayCase {
    const char* name;
    Stray stray;
};

class TerminfoSearch : public Terminfo, public ::testing::WithParamInterface<StrayCase> {
  protected:
    void SetUp() override {
        Terminfo::SetUp();
        if (IsSkipped()) {
            return;
        }
        stray_ = directory_ / ("stray-" + std::string(GetParam().name));
        std::filesystem::create_directories(stray_ / "t");
        // Replaces the directory the base fixture set: the stray's is searched first, and the
        // compiled entries are reached only through TERMINFO_DIRS.
        setenv("TERMINFO", stray_.c_str(), 1);
        setenv("TERMINFO_DIRS", directory_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("TERMINFO_DIRS");
        Terminfo::TearDown();
    }
    std::filesystem::path stray_;
};

// Ahead of the good entry in the search: a FIFO (whose open would wait for a writer), a link
// to a character device (which would be read as the entry), a directory and a file that is
// no entry. Each is passed over, promptly, and the good entry is found.
TEST_P(TerminfoSearch, PassesOverWhatIsNoEntry) {
    const std::filesystem::path where = stray_ / "t" / "t-full";
    switch (GetParam().stray) {
        case Stray::fifo:
            ASSERT_EQ(mkfifo(where.c_str(), 0600), 0);
            break;
        case Stray::linkToACharacterDevice:
            std::filesystem::create_symlink("/dev/zero", where);
            break;
        case Stray::directory:
            std::filesystem::create_directory(where);
            break;
        case Stray::junk:
            std::ofstream(where) << "not a compiled entry";
            break;
    }
    // On a thread of its own, so that a lookup that blocks runs into the time limit below instead
    // of hanging the test.
    auto found = std::async(std::launch::async, [] { return FindTerminfo("t-full"); });
    if (found.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // A lookup held in the FIFO's open: a writer lets it go, so the test can end.
        close(open(where.c_str(), O_WRONLY | O_NONBLOCK));
        // Returning destroys the future, which waits for its thread; without the writer opened
        // above, a lookup blocked on the FIFO would hang here.
        FAIL() << "the lookup waits";
    }
    const auto entry = found.get();
    ASSERT_TRUE(entry) << "the search ended at the stray";
    EXPECT_EQ(entry->colours, 256);
}

INSTANTIATE_TEST_SUITE_P(
    Strays, TerminfoSearch,
    ::testing::Values(StrayCase{"Fifo", Stray::fifo},
                      StrayCase{"LinkToACharacterDevice", Stray::linkToACharacterDevice},
                      StrayCase{"Directory", Stray::directory}, StrayCase{"Junk", Stray::junk}),
    CaseName<StrayCase>);

}  // namespace
