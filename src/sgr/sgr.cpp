#include "sgr/sgr.h"

#include <array>
#include <charconv>
#include <cstddef>

#include "pc/attribute.h"
#include "pc/vga_palette.h"

namespace sgr {

// How an attribute shows in each mode. A terminal may take a bright foreground as bold: the
// Linux console sets intensity with SGR 90-97 and keeps it through a later 30-37. So whenever
// the foreground goes from bright to normal, intensity is reset (SGR 22, or a reset), in every
// mode but 24-bit colour.
//
// Monochrome keeps the distinctions the colours make: a bright foreground shows bold; a
// background lighter than the dark ones the screens use (black and blue) shows in reverse
// video, so the magenta menu stands out from the blue screen and its bar (yellow on black)
// shows as a normal-video stripe inside it; blink stays blink. No colour SGR is sent at all.

namespace {

using pc::blinkBit;
using pc::Blinks;
using pc::normalAttribute;

// Light grey on black is drawn in the terminal's own colours.
bool UsesDefaultColours(std::uint8_t attribute) {
    return (attribute & 0x7F) == normalAttribute;
}

constexpr int defaultColour = -1;
constexpr std::uint8_t brightBit = 0x08;
constexpr std::uint8_t reverseAttribute = 0x70;

bool Bright(std::uint8_t attribute) {
    return (attribute & brightBit) != 0;
}

// Black (0) and blue (1) are the dark backgrounds of the screens.
bool ShowsReversed(std::uint8_t attribute) {
    return pc::BackgroundOf(attribute) > 1;
}

// What the terminal is asked to show for an attribute: colours as the mode sends them.
struct Rendition {
    int foreground = defaultColour;  // the mode's colour number, or defaultColour
    int background = defaultColour;
    bool intense = false;  // bold, or a bright foreground that the terminal may take as bold
    bool reverse = false;
    bool blink = false;

    bool operator==(const Rendition&) const = default;
};

Rendition RenditionOf(std::uint8_t attribute, ColourMode mode) {
    Rendition rendition;
    rendition.blink = Blinks(attribute);
    if (mode == ColourMode::monochrome) {
        rendition.intense = Bright(attribute);
        rendition.reverse = ShowsReversed(attribute);
        return rendition;
    }
    if (UsesDefaultColours(attribute)) {
        return rendition;
    }
    rendition.foreground = pc::ForegroundOf(attribute) & (mode == ColourMode::ansi8 ? 0x07 : 0x0F);
    rendition.background = pc::BackgroundOf(attribute);
    rendition.intense = mode != ColourMode::trueColour && Bright(attribute);
    return rendition;
}

// Bold is sent as SGR 1 where it stands for bright; in 16-colour mode SGR 90-97 bring it.
bool SendsBold(ColourMode mode) {
    return mode == ColourMode::monochrome || mode == ColourMode::ansi8;
}

// The parameters of one SGR sequence, built without allocating.
class SgrParameters {
  public:
    void Number(int value) {
        Separate();
        const auto [end, error] =
            std::to_chars(text_.data() + length_, text_.data() + text_.size(), value);
        static_cast<void>(error);
        length_ = static_cast<std::size_t>(end - text_.data());
    }

    void Colour(bool foreground, int colour, ColourMode mode) {
        const int base = foreground ? 30 : 40;
        if (colour == defaultColour) {
            Number(base + 9);
        } else if (mode == ColourMode::trueColour) {
            const pc::Rgb& rgb = pc::vgaPalette[static_cast<std::size_t>(colour)];
            Number(base + 8);
            Number(2);
            Number(rgb.red);
            Number(rgb.green);
            Number(rgb.blue);
        } else {
            // The PC numbers its colours blue-green-red, ANSI red-green-blue.
            const int ansi = ((colour & 1) << 2) | (colour & 2) | ((colour & 4) >> 2);
            Number(base + ((colour & 8) != 0 ? 60 : 0) + ansi);
        }
    }

    bool Empty() const { return count_ == 0; }
    std::size_t SequenceLength() const { return length_ + 3; }

    void AppendSequence(std::string& out) const {
        out += "\x1b[";
        out.append(text_.data(), length_);
        out += 'm';
    }

  private:
    void Separate() {
        if (count_++ > 0) {
            text_[length_++] = ';';
        }
    }

    std::array<char, 64> text_{};
    std::size_t length_ = 0;
    int count_ = 0;
};

// The shorter of: changing only what differs, or resetting and setting what is not default.
// Empty when the terminal already shows the attribute that way.
SgrParameters SgrFor(Pen from, std::uint8_t to, ColourMode mode) {
    const Rendition want = RenditionOf(to, mode);
    SgrParameters reset;
    reset.Number(0);
    if (want.intense && SendsBold(mode)) {
        reset.Number(1);
    }
    if (want.foreground != defaultColour) {
        reset.Colour(true, want.foreground, mode);
    }
    if (want.background != defaultColour) {
        reset.Colour(false, want.background, mode);
    }
    if (want.reverse) {
        reset.Number(7);
    }
    if (want.blink) {
        reset.Number(5);
    }
    if (!from.known) {
        return reset;
    }
    const Rendition had = RenditionOf(from.attribute, mode);
    SgrParameters change;
    if (had.intense && !want.intense) {
        change.Number(22);
    } else if (!had.intense && want.intense && SendsBold(mode)) {
        change.Number(1);
    }
    if (had.foreground != want.foreground) {
        change.Colour(true, want.foreground, mode);
    }
    if (had.background != want.background) {
        change.Colour(false, want.background, mode);
    }
    if (had.reverse != want.reverse) {
        change.Number(want.reverse ? 7 : 27);
    }
    if (had.blink != want.blink) {
        change.Number(want.blink ? 5 : 25);
    }
    return change.SequenceLength() <= reset.SequenceLength() ? change : reset;
}

bool PenIs(Pen pen, std::uint8_t attribute) {
    return pen.known && pen.attribute == attribute;
}

}  // namespace

// In monochrome many attributes look alike; one of each look stands for them all, so that
// cells that look the same compare the same. A blank in normal video is a default blank.
pc::Cell InMode(pc::Cell cell, ColourMode mode) {
    if (mode != ColourMode::monochrome) {
        return cell;
    }
    const std::uint8_t attribute = cell.attribute;
    if (!ShowsReversed(attribute) && cell.character == ' ') {
        return {' ', normalAttribute};
    }
    cell.attribute =
        static_cast<std::uint8_t>((ShowsReversed(attribute) ? reverseAttribute : normalAttribute) |
                                  (attribute & (brightBit | blinkBit)));
    return cell;
}

std::size_t SgrLength(Pen from, std::optional<std::uint8_t> to, ColourMode mode) {
    if (!to || PenIs(from, *to)) {
        return 0;
    }
    const SgrParameters sgr = SgrFor(from, *to, mode);
    return sgr.Empty() ? 0 : sgr.SequenceLength();
}

void AppendSgr(std::string& out, Pen& pen, std::uint8_t to, ColourMode mode) {
    if (PenIs(pen, to)) {
        return;
    }
    const SgrParameters sgr = SgrFor(pen, to, mode);
    if (!sgr.Empty()) {
        sgr.AppendSequence(out);
    }
    pen = {true, to};
}

}  // namespace sgr
