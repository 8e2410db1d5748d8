#pragma once

#include "guide/guide_main.h"

namespace guide {

// Sets the menu's style, fills the menu table from the entry table and runs it.
TopicNumber RunGuideMenu();

// A topic's entry as the menu table gets it (topic 1 to 13), "&" before its hot-key letter.
const char* TopicMenuText(TopicNumber topic);

}  // namespace guide
