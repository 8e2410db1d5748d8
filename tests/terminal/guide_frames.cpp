/*
 * Plays a scripted run of the guide and renders the display at each wait. The keys are queued
 * first and the wait handler is set next, so all drawing happens inside RunProgram.
 */
#include "terminal/guide_frames.h"

#include <string>

#include "guide/guide_main.h"
#include "guide/topic_pages.h"
#include "pc/display.h"
#include "pc/display_changes.h"
#include "pc/headless_host.h"
#include "pc/key_codes.h"

namespace guide_frames {

void DrawGuide(const terminal::RenderOptions& options,
               const std::function<void(std::string_view frame)>& onFrame) {
    using namespace pc::headless;
    constexpr int menuEntries = guide::topicCount + 1;  // and Quit
    Start({.mouseInstalled = false});
    // Counting from 1 gives one press fewer than there are entries, enough to go from the first to
    // the last.
    for (int entry = 1; entry < menuEntries; ++entry) {
        AddStep({ExtendedKey(pc::keyDown.plain)});
    }
    AddStep({Key('d')});  // a page
    AddStep({Key(' ')});  // and back to the menu
    terminal::TerminalModel model;
    terminal::ResizeModel(model, pc::display.columns, pc::display.rows);
    std::string frame;
    OnWait([&](pc::WaitReason) {
        frame.clear();
        terminal::RenderFrame(pc::display, pc::TakeDisplayChanges(), model, options, frame);
        if (!frame.empty()) {
            onFrame(frame);
        }
    });
    RunProgram([] { guide::GuideMain(); });
    // The handler refers to locals of this function, so it must go before they do.
    OnWait(nullptr);
}

}  // namespace guide_frames
