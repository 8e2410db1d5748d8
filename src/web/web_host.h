#pragma once

// Runs the emulated machine in a web page: the page's script draws the display and hands in
// keys and pointer events; the machine's waits give the browser its thread back until input
// arrives, so that a waiting guide runs no code at all.
namespace web {

// Powers on an 80 by 25 machine with a mouse and installs the host.
void StartWebHost();

}  // namespace web
