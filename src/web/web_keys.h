#pragma once

#include <optional>

#include "pc/keyboard.h"

// The browser's keys as the PC keyboard's BIOS codes, the same codes the terminal host gives
// for the same keys. Keys with Ctrl, Alt or Meta stay the browser's and never come here.
namespace web {

// The keys a browser names rather than types, numbered as the page's script sends them.
enum class NamedKey : int {
    none,
    up,
    down,
    right,
    left,
    home,
    end,
    pageUp,
    pageDown,
    insert,
    del,
    tab,
    enter,
    escape,
    backspace,
    f1,  // to f12, in order
    f12 = f1 + 11,
};

struct BrowserKey {
    char32_t typed = 0;  // the character a key types, when it is not a named key
    NamedKey named = NamedKey::none;
    bool shift = false;
};

// The keystroke for a key, or nothing when the PC keyboard has none for it.
std::optional<pc::Keystroke> KeystrokeFor(const BrowserKey& key);

}  // namespace web
