/*
 * Holds the console's one state and one driver, and gives process::InitialValues a function that
 * puts both back to their defaults.
 */
#include "console/console_state.h"

#include "process/initial_values.h"

namespace console {

ConsoleState state;
OutputDriver outputDriver;

namespace {

const process::InitialValues consoleInitialValues{[] {
    state = ConsoleState{};
    outputDriver = OutputDriver{};
}};

}  // namespace

}  // namespace console
