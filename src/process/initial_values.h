#pragma once

#include <cstddef>

namespace process {

// Every subsystem's records start at their initial values each time the process starts.
// A subsystem registers the function that puts its records back; StartProcess calls them
// all, so each test starts clean as the real program does.
using RestoreFunction = void (*)();

inline constexpr std::size_t initialValuesCapacity = 16;

struct InitialValues {
    explicit InitialValues(RestoreFunction restore);
};

void RestoreInitialValues();

}  // namespace process
