// The maker's page shipped beside the game: one small HTML file the main menu's logo opens offline.
#pragma once

#include <string>

// The page's whole text.
std::string aboutPageHtml();
// Writes <directory>/index.html, creating the directory; false when it cannot.
bool writeAboutPage(const std::string& directory);
