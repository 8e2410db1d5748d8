#pragma once

// Drives a program in a real terminal: a private tmux server, one session, one pane. Each
// session has its own socket in its own temporary directory, ignores any user
// configuration and runs with a fixed environment, so sessions can run side by side.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// Colours as the pane holds them: the 16 ANSI colours by index (0 black, 1 red, 2 green,
// 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white, then the bright ones 8 to 15), direct colours
// as rgbFlag | 0xRRGGBB, and defaultColour for the terminal's own.
inline constexpr int defaultColour = -1;
inline constexpr int rgbFlag = 1 << 24;

struct Cell {
    std::string glyph = " ";  // one character, UTF-8
    int foreground = defaultColour;
    int background = defaultColour;

    bool operator==(const Cell&) const = default;
};

// A captured pane; rows and columns are counted from 1, as on the terminal.
struct Screen {
    int columns = 0;
    std::vector<std::vector<Cell>> rows;

    const Cell& At(int column, int row) const;
    std::string Row(int row) const;  // without trailing spaces
    // The text of count cells from column on.
    std::string Span(int column, int row, int count) const;
    // Whether text is shown from column on in row.
    bool ShowsAt(int column, int row, std::string_view text) const;
    bool Contains(std::string_view text) const;
    std::string Text() const;  // for failure messages

    bool operator==(const Screen&) const = default;
};

// Reads `tmux capture-pane -p -e` output: characters and the SGR colour sequences among them.
Screen ParseCapture(std::string_view captured, int columns, int rows);

struct ToolResult {
    int status = -1;  // the exit status, or -1 when it did not exit normally in time
    std::string out;
    std::string err;
};

// Runs a program with exactly this environment, stdin from /dev/null, and a deadline.
ToolResult RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& env);

// How long any wait for the terminal may take before the test fails; sanitizer builds are slow.
inline constexpr std::chrono::seconds deadline{10};

// An SGR mouse report: ESC [ < button ; column ; row, then M for a press or motion, m for a
// release.
std::string SgrMouse(int button, int column, int row, bool release = false);

class TmuxSession {
  public:
    struct Options {
        int columns = 80;
        int rows = 25;
        std::vector<std::string> environment;  // NAME=value, added to the fixed environment
    };

    TmuxSession();
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // A temporary directory of this session's own, removed at the end; the pane starts in it.
    const std::filesystem::path& Directory() const { return directory_; }

    // Starts the server with one session whose pane runs command through /bin/sh.
    bool Start(const std::string& command, const Options& options);
    bool Start(const std::string& command) { return Start(command, Options{}); }

    // A tmux command for this session's server; false, with a test failure, when it fails.
    bool Tmux(std::vector<std::string> arguments, std::string* out = nullptr) const;

    bool Keys(const std::vector<std::string>& keys) const;  // tmux key names: Down, C-c, q
    bool Type(const std::string& text) const;               // literal text, then Enter
    bool Bytes(std::string_view bytes) const;               // exactly these bytes
    bool Resize(int columns, int rows) const;

    std::optional<Screen> Capture() const;
    // A format expanded for the pane, e.g. "#{cursor_x},#{cursor_y}".
    std::string Display(const std::string& format) const;

    // Captures the pane until ready holds and returns that capture; on the deadline, fails
    // the test with the last capture.
    std::optional<Screen> WaitFor(const std::function<bool(const Screen&)>& ready,
                                  std::string_view what) const;
    // Waits for a file in Directory() that ends with a newline and returns its contents.
    std::optional<std::string> WaitForFile(const std::string& name) const;

  private:
    std::filesystem::path directory_;
    std::string socket_;
    std::vector<std::string> environment_;
    bool started_ = false;
};

}  // namespace e2e
