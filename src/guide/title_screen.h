#pragma once

// The title screen: bright white on blue, the block-letter logo and the credit line.
void TitleScreen();
