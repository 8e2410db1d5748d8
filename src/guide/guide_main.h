#pragma once

#include <cstdint>

namespace guide {

// What the menu returns: 1 to 13 for the topics in menu order, 14 for Quit, 0 for Esc.
using TopicNumber = std::uint16_t;

inline constexpr TopicNumber quitTopic = 14;

// The whole program: start-up, then title screen, menu and pages until Quit or Esc.
[[noreturn]] void GuideMain();

void ShowTopicPage(TopicNumber topic);
void ReturnPrompt();

}  // namespace guide
