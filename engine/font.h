// TrueType fonts as the game uses them: atlases shared by key, font handles and text styles.
#pragma once

#include "engine/font_stash.h"
#include "engine/types.h"

#include <map>
#include <string>

class Renderer;
class ResourcePack;

// Everything a measuring or drawing call needs besides the font.
struct TextStyle {
    float size = 12.0f;                 // pixels from the font's ascender to its descender
    Color colour = {255, 255, 255, 255};
    int align = FontAlignLeft | FontAlignBaseline; // FontAlign bits
    float spacing = 0.0f;               // extra advance between characters, in pixels
    float blur = 0.0f;                  // pixels, capped at 20 by the atlas
};

// A font in a shared atlas; copied by value, never released on its own.
struct Font {
    Font() = default;
    // Loads fileName from pack into the atlas of stashKey; fontId is -1 when that fails.
    Font(ResourcePack* pack, const std::string& fileName, const std::string& fontName, Renderer* renderer,
         int stashKey);

    // Makes this font and the style the atlas's current state; draws nothing.
    void applyStyle(const TextStyle& style) const;

    FontStash* stash = nullptr; // not owned
    int fontId = -1;
};

// The atlases by key, each owned here from its first use until deleteFontStashes.
extern std::map<int, FontStash*> gFontStashes;

constexpr int kFontAtlasStartSize = 1024;

// The atlas of key; on first use a new 1024 x 1024 one drawing through renderer.
FontStash* fontStashFor(Renderer* renderer, int key);
// Deletes every atlas (engine stop).
void deleteFontStashes();
// Reads fileName from pack whole into stash: the font index, or -1 for a null stash or pack,
// a missing or empty file, a short read or data the atlas rejects.
int loadFontFromPack(FontStash* stash, ResourcePack* pack, const std::string& fileName,
                     const std::string& fontName);
