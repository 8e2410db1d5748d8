#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>
#include <string_view>

// The rows of a value-parameterised test's table carry a name: ctest lists each case by it
// and gtest prints it instead of the row's bytes, the same from one build to the next.
// A test file brings both in beside its rows:
//     using test_support::CaseName;
//     using test_support::PrintTo;
namespace test_support {

template <typename Case>
concept NamedCase = requires(const Case& row) {
    { row.name } -> std::convertible_to<std::string_view>;
};

// The name generator for INSTANTIATE_TEST_SUITE_P.
template <NamedCase Case>
std::string CaseName(const testing::TestParamInfo<Case>& test) {
    return std::string(test.param.name);
}

template <NamedCase Case>
void PrintTo(const Case& row, std::ostream* out) {
    *out << row.name;
}

}  // namespace test_support
