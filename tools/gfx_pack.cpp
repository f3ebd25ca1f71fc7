// Writes the graphics pack: the three sprite sheets and the two UI fonts.
#include "tools/gfx_pack.h"

#include "tools/gfx_game_sheet.h"
#include "tools/gfx_help.h"
#include "tools/gfx_logos.h"
#include "tools/png_file.h"

#include <cstdio>
#include <filesystem>

#ifndef GLOAMRUSH_FONT_DIR
// Used only when the build does not define the font folder; defaultFontDirectory returns whichever
// value results.
#define GLOAMRUSH_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace {

// Joins the folder and file name, writes the canvas as an RGBA PNG of its own size, and reports
// the path on stderr on failure.
bool writeSheet(const std::string& directory, const char* name, const Canvas& canvas) {
    const std::string path = (std::filesystem::path(directory) / name).string();
    if (!writeRgbaPng(path, canvas.width(), canvas.height(), canvas.toStraightRgba())) {
        std::fprintf(stderr, "gloamrush_assets: could not write %s\n", path.c_str());
        return false;
    }
    return true;
}

// The error_code overloads keep std::filesystem from throwing. Checking the source first gives a
// specific message naming the packages to install, instead of a bare copy error.
bool copyFont(const std::string& fontDirectory, const char* source, const std::string& directory, const char* name) {
    const std::filesystem::path from = std::filesystem::path(fontDirectory) / source;
    const std::filesystem::path to = std::filesystem::path(directory) / name;
    std::error_code error;
    if (!std::filesystem::is_regular_file(from, error)) {
        std::fprintf(stderr,
                     "gloamrush_assets: font %s is missing (install the Debian packages fonts-dejavu-core "
                     "and fonts-dejavu-extra)\n",
                     from.string().c_str());
        return false;
    }
    // overwrite_existing lets a rerun replace fonts copied earlier instead of failing.
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        std::fprintf(stderr, "gloamrush_assets: could not copy %s to %s: %s\n", from.string().c_str(),
                     to.string().c_str(), error.message().c_str());
        return false;
    }
    return true;
}

} // namespace

std::string defaultFontDirectory() { return GLOAMRUSH_FONT_DIR; }

bool writeGfxPack(const std::string& directory, const std::string& fontDirectory) {
    std::error_code error;
    // A failure here is not checked directly. The is_directory test afterwards catches it, and
    // also catches a path that exists as a plain file.
    std::filesystem::create_directories(directory, error);
    if (!std::filesystem::is_directory(directory, error)) {
        std::fprintf(stderr, "gloamrush_assets: cannot create %s\n", directory.c_str());
        return false;
    }
    // Fonts first: a missing font is the likeliest failure and the cheapest to find.
    return copyFont(fontDirectory, kThinFontSource, directory, kThinFontName) &&
           copyFont(fontDirectory, kRegularFontSource, directory, kRegularFontName) &&
           writeSheet(directory, "logos.png", drawLogosSheet()) && writeSheet(directory, "game.png", drawGameSheet()) &&
           writeSheet(directory, "help.png", drawHelpSheet());
}
