#include "cli/capture.h"

#include <stdexcept>

#include "guide/guide_main.h"
#include "guide/screen_size.h"
#include "pc/display.h"
#include "pc/headless_host.h"

namespace cli {

namespace {

// Runs the guide from power-on on the screen it is laid out for until it waits with no keys
// left, and takes the screen. The machine has no mouse, so no pointer is drawn into the screen.
print::Screen RunUntilItWaits(const pc::headless::Step& keys) {
    pc::headless::Start(
        {.columns = guide::layoutColumns, .rows = guide::layoutRows, .mouseInstalled = false});
    if (!keys.empty()) {
        pc::headless::AddStep(keys);
    }
    const pc::headless::Outcome outcome = pc::headless::RunProgram([] { guide::GuideMain(); });
    if (outcome.ended) {
        throw std::runtime_error("the guide ended instead of waiting for a key");
    }
    return print::CaptureDisplay(pc::display);
}

}  // namespace

print::Screen CaptureTitleScreen() {
    return RunUntilItWaits({});
}

print::Screen CaptureTopicPage(const Topic& topic) {
    return RunUntilItWaits({pc::headless::Key(static_cast<std::uint8_t>(topic.hotKey))});
}

}  // namespace cli
