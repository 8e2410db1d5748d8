#include "process/initial_values.h"

#include <array>
#include <cstddef>

namespace process {

namespace {

// Filled before main by the registrations of each subsystem, so it must need no
// constructor of its own to run first.
constinit std::array<RestoreFunction, 16> registered{};
constinit std::size_t registeredCount = 0;

}  // namespace

InitialValues::InitialValues(RestoreFunction restore) {
    if (registeredCount < registered.size()) {
        registered[registeredCount++] = restore;
    }
}

void RestoreInitialValues() {
    for (std::size_t i = 0; i < registeredCount; ++i) {
        registered[i]();
    }
}

}  // namespace process
