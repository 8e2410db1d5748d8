#include "console/console_state.h"

#include "process/initial_values.h"

ConsoleState console;
OutputDriver outputDriver;

namespace {

const InitialValues consoleInitialValues{[] {
    console = ConsoleState{};
    outputDriver = OutputDriver{};
}};

}  // namespace
