#pragma once

#include <string>

// A whole screen as text a reader can review: the characters as UTF-8, then one letter per
// cell for its attribute, with a legend from letter to attribute byte.
std::string Snapshot();

// Compares the screen with a golden file; with LHA_UPDATE_GOLDEN set, writes it instead.
// Returns an empty string on a match, else a description of the first difference.
std::string CompareWithGolden(const std::string& name);
