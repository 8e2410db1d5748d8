/*
 * Runs a tmux client as a child process for each command and turns the captured pane text into a
 * grid of coloured cells. Session commands go through Tmux, which adds the private socket and
 * hands over to RunTool; Capture passes the output on to ParseCapture, and WaitFor repeats Capture
 * until its predicate accepts a screen. Start has to come before the other commands, since it
 * creates the server and completes the environment that later calls reuse. A failure is recorded
 * in the running test and also returned, so callers have to stop by themselves.
 */
#include "e2e/tmux_session.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "gtest/gtest.h"

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto pollInterval = std::chrono::milliseconds(20);
// The name need not be unique between sessions, because each one talks to a server on its own
// socket.
constexpr const char* sessionName = "guide";
constexpr const char* tmuxProgram = TMUX_PROGRAM;

// The result borrows from strings, which must outlive it and stay unchanged. The closing null
// marks the end of the list for posix_spawnp.
std::vector<char*> Pointers(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const std::string& text : strings) {
        pointers.push_back(const_cast<char*>(text.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

std::string_view ToolName(const std::vector<std::string>& argv) {
    return argv.empty() ? std::string_view() : std::string_view(argv.front());
}

// The length of the UTF-8 sequence that starts with this byte.
std::size_t Utf8Length(unsigned char lead) {
    // Going from the highest lead byte down, one lower bound per test is enough: 0xE2 fails the
    // first, passes the second and gives 3. A stray continuation byte such as 0x80 counts as a
    // character of one byte.
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

// An empty field counts as 0, so "" gives {0}, which makes a bare ESC [ m a full reset, and
// "1;;31" gives {1, 0, 31}.
std::vector<int> Parameters(std::string_view text) {
    std::vector<int> numbers;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find_first_of(";:", start);
        // Without a further separator end is npos, and substr cuts the oversized length to what is
        // left of text.
        const std::string_view field = text.substr(start, end - start);
        numbers.push_back(field.empty() ? 0 : std::atoi(std::string(field).c_str()));
        if (end == std::string_view::npos) {
            return numbers;
        }
        start = end + 1;
    }
}

// Applies one SGR sequence's parameters to the current colours.
void ApplySgr(std::string_view text, Cell& pen) {
    const std::vector<int> numbers = Parameters(text);
    // Codes without a branch here, such as 1 in "1;31", are passed over, so pen carries nothing
    // but colours.
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const int n = numbers[i];
        if (n == 0) {
            pen.foreground = pen.background = defaultColour;
        } else if (n >= 30 && n <= 37) {
            pen.foreground = n - 30;
        } else if (n >= 90 && n <= 97) {
            pen.foreground = n - 90 + 8;
        } else if (n == 39) {
            pen.foreground = defaultColour;
        } else if (n >= 40 && n <= 47) {
            pen.background = n - 40;
        } else if (n >= 100 && n <= 107) {
            pen.background = n - 100 + 8;
        } else if (n == 49) {
            pen.background = defaultColour;
        } else if ((n == 38 || n == 48) && i + 1 < numbers.size()) {
            // Extended colours use up the parameters after them: "38;5;208" stores 208 in the
            // foreground. Unless i moves past them they would be read as codes of their own, and
            // the 31 in "48;5;31" would also turn the foreground red.
            int& colour = n == 38 ? pen.foreground : pen.background;
            if (numbers[i + 1] == 5 && i + 2 < numbers.size()) {
                colour = numbers[i + 2];
                i += 2;
            } else if (numbers[i + 1] == 2 && i + 4 < numbers.size()) {
                // The flag bit keeps direct colours apart from indexes: 0, 0, 5 becomes 0x1000005
                // and not colour 5.
                colour = rgbFlag | numbers[i + 2] << 16 | numbers[i + 3] << 8 | numbers[i + 4];
                i += 4;
            }
        }
    }
}

}  // namespace

// Throws std::out_of_range outside the screen; a row or column of 0 turns into a huge index and
// throws as well.
const Cell& Screen::At(int column, int row) const {
    return rows.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1));
}

// A row outside the screen gives an empty string and the right edge cuts the count: Span(79, 1, 5)
// on 80 columns returns two cells. The column must be at least 1.
std::string Screen::Span(int column, int row, int count) const {
    std::string text;
    if (row < 1 || row > static_cast<int>(rows.size())) {
        return text;
    }
    const auto& cells = rows[static_cast<std::size_t>(row - 1)];
    for (int i = column - 1; i < column - 1 + count && i < static_cast<int>(cells.size()); ++i) {
        text += cells[static_cast<std::size_t>(i)].glyph;
    }
    return text;
}

bool Screen::ShowsAt(int column, int row, std::string_view text) const {
    int characters = 0;
    for (const char byte : text) {
        // Counts characters and not bytes, as Span takes cells: UTF-8 continuation bytes have the
        // form 10xxxxxx and are left out, so a two-byte letter counts once.
        characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    }
    return Span(column, row, characters) == text;
}

std::string Screen::Row(int row) const {
    std::string text = Span(1, row, columns);
    // In a blank row nothing is found, npos + 1 wraps round to 0 and the whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Rows are searched one by one without their trailing spaces, so text that wraps onto the next row
// is not found.
bool Screen::Contains(std::string_view text) const {
    for (int row = 1; row <= static_cast<int>(rows.size()); ++row) {
        if (Row(row).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string Screen::Text() const {
    std::ostringstream text;
    for (int row = 1; row <= static_cast<int>(rows.size()); ++row) {
        char number[16];
        std::snprintf(number, sizeof number, "%2d|", row);
        text << number << Row(row) << "\n";
    }
    return text.str();
}

Screen ParseCapture(std::string_view captured, int columns, int rows) {
    Screen screen;
    screen.columns = columns;
    Cell pen;  // tmux carries colours over from one line to the next
    std::vector<Cell> line;
    auto endLine = [&] {
        // Pads a short line with default blanks and cuts a long one, so that the row has exactly
        // the given number of columns.
        line.resize(static_cast<std::size_t>(columns));
        screen.rows.push_back(std::move(line));
        // A moved-from vector has no guaranteed contents, so the next line starts from a new one.
        line = {};
    };
    for (std::size_t i = 0; i < captured.size();) {
        const char c = captured[i];
        if (c == '\n') {
            endLine();
            ++i;
        } else if (c == '\x1b' && i + 1 < captured.size() && captured[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < captured.size() && (captured[end] < '@' || captured[end] > '~')) {
                ++end;  // parameter and intermediate bytes, up to the final byte
            }
            // A sequence cut off by the end of the input stops the parsing; the cells read so far
            // are still kept below.
            if (end == captured.size()) {
                break;
            }
            // Only SGR sequences matter here, others are skipped. For ESC [ 31 m the text passed
            // on is "31".
            if (captured[end] == 'm') {
                ApplySgr(captured.substr(i + 2, end - i - 2), pen);
            }
            i = end + 1;
        } else {
            const std::size_t length = Utf8Length(static_cast<unsigned char>(c));
            Cell cell = pen;
            cell.glyph = std::string(captured.substr(i, length));
            line.push_back(cell);
            i += length;
        }
    }
    // Keeps a last line that has no newline. After a closing newline line is empty, and no extra
    // row appears.
    if (!line.empty()) {
        endLine();
    }
    // Brings the screen to the pane's height, adding blank rows at the bottom or dropping surplus
    // ones.
    screen.rows.resize(static_cast<std::size_t>(rows),
                       std::vector<Cell>(static_cast<std::size_t>(columns)));
    return screen;
}

ToolResult RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    ToolResult result;
    int out[2];
    int err[2];
    // Close-on-exec keeps the original pipe ends out of the started program; the copies that dup2
    // puts on stdout and stderr do not have the flag and stay open there.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        result.err = "pipe failed";
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<char*> arguments = Pointers(argv);
    std::vector<char*> environment = Pointers(env);
    pid_t pid = 0;
    const int spawned =
        posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write ends have to go before the reading starts: while this process holds them,
    // read would never report the end of the output.
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
        close(out[0]);
        close(err[0]);
        result.err = "cannot run " + std::string(ToolName(argv));
        return result;
    }

    const auto until = Clock::now() + deadline;
    bool timedOut = false;
    // Both pipes are watched together, because a program that has filled one pipe would hang while
    // the other was being read to its end.
    pollfd ends[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        // The check for zero or less comes first because a negative timeout would make poll wait
        // without limit.
        if (left.count() <= 0 || poll(ends, 2, static_cast<int>(left.count())) == 0) {
            kill(pid, SIGKILL);
            timedOut = true;
            result.err += "\n(" + std::string(ToolName(argv)) + " timed out)";
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, a hang-up too: read then returns 0 and the pipe is
            // closed.
            if (ends[i].fd >= 0 && ends[i].revents != 0) {
                char bytes[4096];
                const ssize_t count = read(ends[i].fd, bytes, sizeof bytes);
                if (count > 0) {
                    texts[i]->append(bytes, static_cast<std::size_t>(count));
                } else if (count == 0 || errno != EINTR) {
                    close(ends[i].fd);
                    // poll ignores negative descriptors, and the loop after this one knows by it
                    // which ends are already closed.
                    ends[i].fd = -1;
                    --open;
                }
            }
        }
    }
    for (const pollfd& end : ends) {
        if (end.fd >= 0) {
            close(end.fd);
        }
    }
    int status = 0;
    // Collects the child after a kill too, so that no zombie is left; a signal that interrupts the
    // wait just repeats it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A timeout leaves -1 even if the program managed to exit by itself just before the kill.
    if (WIFEXITED(status) && !timedOut) {
        result.status = WEXITSTATUS(status);
    }
    return result;
}

// SgrMouse(0, 10, 5) gives ESC [ <0;10;5M.
std::string SgrMouse(int button, int column, int row, bool release) {
    return "\x1b[<" + std::to_string(button) + ";" + std::to_string(column) + ";" +
           std::to_string(row) + (release ? "m" : "M");
}

TmuxSession::TmuxSession() {
    std::string pattern = (std::filesystem::temp_directory_path() / "guide-e2e-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable string. On failure
    // directory_ stays empty, and Start reports that.
    if (mkdtemp(pattern.data()) != nullptr) {
        directory_ = pattern;
    }
    socket_ = (directory_ / "tmux").string();

    // A fixed environment: the pane gets what is set here, plus what tmux itself sets (TERM,
    // TMUX). No COLORTERM unless a test asks for one, so the 16-colour path is the default.
    const char* path = std::getenv("PATH");
    environment_ = {
        "PATH=" + std::string(path != nullptr ? path : "/usr/bin:/bin"),
        "HOME=" + directory_.string(),
        "LC_ALL=C.UTF-8",
        "SHELL=/bin/sh",
        "TERM=xterm-256color",
    };
    // Passes sanitizer settings on when they are set, so that a program in the pane follows the
    // same ones as the test run.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) {
            environment_.push_back(std::string(name) + "=" + value);
        }
    }
}

TmuxSession::~TmuxSession() {
    // The server stops before its directory goes, since the socket lies in there. RunTool is
    // called directly so that a failing kill-server, for instance after the session has ended,
    // does not fail the test.
    if (started_) {
        RunTool({tmuxProgram, "-S", socket_, "kill-server"}, environment_);
    }
    // The overload with an error code reports failure without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

bool TmuxSession::Start(const std::string& command, const Options& options) {
    if (directory_.empty()) {
        ADD_FAILURE() << "no temporary directory";
        return false;
    }
    // Has to happen before new-session, because the server started by that command takes over its
    // environment.
    environment_.insert(environment_.end(), options.environment.begin(), options.environment.end());
    // Set before the command runs, so the destructor also stops a server whose session failed to
    // start.
    started_ = true;
    // The client must stay detached (-d), as RunTool gives it no terminal.
    return Tmux({"new-session", "-d", "-s", sessionName, "-x", std::to_string(options.columns),
                 "-y", std::to_string(options.rows), "-c", directory_.string(), command});
}

// Takes the arguments by value to put the common options in front. When out is given it is filled
// on failure too.
bool TmuxSession::Tmux(std::vector<std::string> arguments, std::string* out) const {
    arguments.insert(arguments.begin(), {tmuxProgram, "-S", socket_, "-f", "/dev/null"});
    const ToolResult result = RunTool(arguments, environment_);
    if (out != nullptr) {
        *out = result.out;
    }
    if (result.status != 0) {
        std::string line;
        for (const std::string& argument : arguments) {
            line += argument + " ";
        }
        ADD_FAILURE() << line << "failed (" << result.status << "): " << result.err;
        return false;
    }
    return true;
}

bool TmuxSession::Keys(const std::vector<std::string>& keys) const {
    std::vector<std::string> arguments = {"send-keys", "-t", sessionName};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    return Tmux(arguments);
}

bool TmuxSession::Type(const std::string& text) const {
    // With -l tmux sends text as characters, even if it spells a key name. Enter therefore needs a
    // command of its own, which is left out if the first one fails.
    return Tmux({"send-keys", "-t", sessionName, "-l", text}) && Keys({"Enter"});
}

bool TmuxSession::Bytes(std::string_view bytes) const {
    std::vector<std::string> arguments = {"send-keys", "-t", sessionName, "-H"};
    for (const char byte : bytes) {
        char hex[4];
        // ESC [ becomes the two arguments "1b" and "5b". Without the cast a byte from 0x80 up
        // could be sign-extended and print as more digits than hex holds.
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(byte));
        arguments.emplace_back(hex);
    }
    return Tmux(arguments);
}

bool TmuxSession::Resize(int columns, int rows) const {
    return Tmux({"resize-window", "-t", sessionName, "-x", std::to_string(columns), "-y",
                 std::to_string(rows)});
}

std::optional<Screen> TmuxSession::Capture() const {
    // The size and the contents in one go, so both describe the same moment.
    std::string out;
    // The lone ";" lets one client call run both commands. The first output line is the size, such
    // as "80 25", and the pane follows; -N keeps trailing spaces.
    if (!Tmux({"display-message", "-p", "-t", sessionName, "#{pane_width} #{pane_height}", ";",
               "capture-pane", "-p", "-e", "-N", "-t", sessionName},
              &out)) {
        return std::nullopt;
    }
    const std::size_t lineEnd = out.find('\n');
    int columns = 0;
    int rows = 0;
    if (lineEnd == std::string::npos ||
        std::sscanf(out.substr(0, lineEnd).c_str(), "%d %d", &columns, &rows) != 2) {
        ADD_FAILURE() << "unexpected capture: " << out;
        return std::nullopt;
    }
    return ParseCapture(std::string_view(out).substr(lineEnd + 1), columns, rows);
}

std::string TmuxSession::Display(const std::string& format) const {
    std::string out;
    Tmux({"display-message", "-p", "-t", sessionName, format}, &out);
    // Takes off the newline that ends the printed message. After a failed command the result may
    // be empty, with the failure already recorded.
    if (!out.empty() && out.back() == '\n') {
        out.pop_back();
    }
    return out;
}

std::optional<Screen> TmuxSession::WaitFor(const std::function<bool(const Screen&)>& ready,
                                           std::string_view what) const {
    const auto until = Clock::now() + deadline;
    std::optional<Screen> last;
    for (;;) {
        last = Capture();
        // Tmux or Capture has already recorded this failure, so trying again would only repeat it.
        if (!last) {
            return std::nullopt;
        }
        if (ready(*last)) {
            return last;
        }
        // Checked after ready, so the screen gets at least one look and a late but correct one
        // still counts.
        if (Clock::now() > until) {
            ADD_FAILURE() << "timed out waiting for " << what << "; the pane shows:\n"
                          << last->Text();
            return std::nullopt;
        }
        std::this_thread::sleep_for(pollInterval);
    }
}

std::optional<std::string> TmuxSession::WaitForFile(const std::string& name) const {
    const auto until = Clock::now() + deadline;
    const std::filesystem::path path = directory_ / name;
    for (;;) {
        // Opened afresh on each pass, as the file may not exist yet or may still be growing: "12"
        // is tried again, "12\n" is returned with its newline.
        std::ifstream file(path);
        if (file) {
            std::string text((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
            if (!text.empty() && text.back() == '\n') {
                return text;
            }
        }
        if (Clock::now() > until) {
            const std::optional<Screen> screen = Capture();
            ADD_FAILURE() << "timed out waiting for the file " << name << "; the pane shows:\n"
                          << (screen ? screen->Text() : std::string("(nothing)"));
            return std::nullopt;
        }
        std::this_thread::sleep_for(pollInterval);
    }
}

}  // namespace e2e
