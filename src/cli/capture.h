#pragma once

#include "cli/topics.h"
#include "print/screen.h"

// The guide's screens, taken from the guide itself running on a headless machine, driven
// like a user at the keyboard: whatever the live guide shows, cell for cell.
namespace cli {

// The title screen and menu, as the menu first waits for a key.
print::Screen CaptureTitleScreen();

// A topic page with its prompt, as the prompt waits for a key.
print::Screen CaptureTopicPage(const Topic& topic);

}  // namespace cli
