#pragma once

#include <span>

namespace guide {

// The lines of one topic page, row 1 first; a null entry is a blank row. At most 24 lines.
using PageLines = std::span<const char* const>;

inline constexpr int topicCount = 13;

PageLines TopicPageLines(int topic);  // topic 1 to 13

// The two groups of pages, each kept in its own source file; TopicPageLines picks between
// them. Outside its range each returns an empty page.
PageLines ReferencePageLines(int topic);  // topics 1 to 4
PageLines ExamplePageLines(int topic);    // topics 5 to 13

}  // namespace guide
