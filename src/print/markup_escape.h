#pragma once

#include <string>
#include <string_view>

namespace print {

// Appends text for HTML and SVG, with &, <, > and " written as entities, so that it may
// stand in an element or in a quoted attribute.
void AppendEscaped(std::string_view text, std::string& out);

}  // namespace print
