#pragma once

#include <span>
#include <string>

#include "pc/keyboard.h"
#include "pc/shown_program.h"

// Runs the emulated machine in a web page: the page's script draws the display and hands in
// keys and pointer events; the machine's waits give the browser its thread back until input
// arrives, so that a waiting guide runs no code at all.
namespace web {

// What the page's address holds after its "#", as the page decoded it (percent-encoded
// characters and all); empty when there is none.
std::string AddressFragment();

// Powers on a machine of the program's size with a mouse and installs the host; the
// machine's keyboard then holds typeAhead, before the keys typed while the page loaded.
void StartWebHost(const pc::ShownProgram& program, std::span<const pc::Keystroke> typeAhead = {});

// Hands the display to the page as at a wait.
void Show();

// The program has ended; its display stays as it left it.
bool Ended();

}  // namespace web
