// Showing a web address in the user's browser, leaving full screen first.
#pragma once

#include <string>

// Leaves full screen (saved with the next save), then starts the desktop's opener on the address
// without waiting for it; a missing opener changes nothing else.
void openUrl(const std::string& address);
// Collects the openers that have finished, so none is left a zombie; called every step.
void reapUrlOpeners();
