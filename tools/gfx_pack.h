// Writes the graphics pack: the three sprite sheets and the two UI fonts.
#pragma once

#include <string>

// The two UI fonts as the game names them, and the system files they are copied from.
constexpr char kThinFontName[] = "0Arame-Thin.ttf";
constexpr char kRegularFontName[] = "0Arame-Regular.ttf";
constexpr char kThinFontSource[] = "DejaVuSans-ExtraLight.ttf";
constexpr char kRegularFontSource[] = "DejaVuSans.ttf";

// The folder the build found the DejaVu fonts in.
std::string defaultFontDirectory();

// Draws "logos.png", "game.png" and "help.png" into `directory` (created when missing) and copies
// the two fonts from `fontDirectory`. Returns false, after saying why on stderr, on any failure.
bool writeGfxPack(const std::string& directory, const std::string& fontDirectory);
