#pragma once

namespace guide {

// The title screen: bright white on blue, the block-letter logo and the credit line.
void TitleScreen();

}  // namespace guide
