#pragma once

#include <string>
#include <string_view>

namespace print {

// Appends text for HTML and SVG, with &, < and > written as entities.
void AppendEscaped(std::string_view text, std::string& out);

}  // namespace print
