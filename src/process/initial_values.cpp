#include "process/initial_values.h"

#include <array>
#include <cstddef>

#include "pc/fatal_error.h"

namespace process {

namespace {

// Filled before main by the registrations of each subsystem, so it must need no
// constructor of its own to run first.
constinit std::array<RestoreFunction, initialValuesCapacity> registered{};
constinit std::size_t registeredCount = 0;

}  // namespace

// Registrations sit in separate files and run before main, so a full registry cannot be
// caught while compiling; it aborts every run instead, the first test run included.
InitialValues::InitialValues(RestoreFunction restore) {
    if (registeredCount == registered.size()) {
        pc::FatalError("the registry of initial values is full: raise initialValuesCapacity");
    }
    registered[registeredCount++] = restore;
}

void RestoreInitialValues() {
    for (std::size_t i = 0; i < registeredCount; ++i) {
        registered[i]();
    }
}

}  // namespace process
