#pragma once

#include <functional>
#include <string_view>

#include "terminal/renderer.h"

// The guide run on the headless machine and drawn by the renderer as the terminal host draws
// it: a frame at every wait. The run shows the title screen, moves the bar down over every
// entry of the menu, opens a page and goes back to the menu.
namespace guide_frames {

// Called with the bytes of every frame that writes something; pc::display then holds the
// screen the frame shows.
void DrawGuide(const terminal::RenderOptions& options,
               const std::function<void(std::string_view frame)>& onFrame);

}  // namespace guide_frames
