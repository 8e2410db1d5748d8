#pragma once

#include "guide/guide_main.h"

namespace guide {

// Sets the menu's style, fills the menu table from the entry table and runs it.
TopicNumber RunGuideMenu();

}  // namespace guide
