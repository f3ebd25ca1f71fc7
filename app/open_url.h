// Showing a web address in the user's browser, leaving full screen for it.
#pragma once

#include <string>

// Starts the desktop's opener on the address without waiting for it, then leaves full screen
// (saved with the next save) so the page can show. An opener that cannot be started changes
// nothing but the log.
void openUrl(const std::string& address);
// Collects the openers that have finished, so none is left a zombie; called every step.
void reapUrlOpeners();
