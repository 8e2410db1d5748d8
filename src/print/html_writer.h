#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "print/screen.h"

namespace print {

// One self-contained HTML page (UTF-8, no external resource) showing the screens one after
// another, each as selectable text in the exact VGA colours, blinking cells blinking.
void AppendHtml(const std::vector<Screen>& screens, std::string_view title, std::string& out);

}  // namespace print
