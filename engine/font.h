// TrueType fonts as the game uses them: atlases shared by key, font handles and text styles.
#pragma once

#include "engine/font_stash.h"
#include "engine/types.h"

#include <cstddef>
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

// The atlas of a key as it was when a font was loaded into it, looked up on every use: once
// deleteFontStashes has run it reads as null, so a Font kept in a global (the UI fonts) never
// reaches a deleted atlas, nor a later atlas of the same key.
class FontStashRef {
public:
    FontStashRef() = default;
    // The atlas registered under key now.
    static FontStashRef registered(int key);

    // The atlas, or null when there is none or it was deleted.
    FontStash* get() const;
    FontStash* operator->() const { return get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator!=(std::nullptr_t) const { return get() != nullptr; }

private:
    int key = 0;
    unsigned generation = 0;   // of the registry; 0 refers to nothing
};

// A font in a shared atlas; copied by value, never released on its own.
struct Font {
    Font() = default;
    // Loads fileName from pack into the atlas of stashKey; fontId is -1 when that fails.
    Font(ResourcePack* pack, const std::string& fileName, const std::string& fontName, Renderer* renderer,
         int stashKey);

    // Makes this font and the style the atlas's current state; draws nothing.
    void applyStyle(const TextStyle& style) const;

    FontStashRef stash; // not owned
    int fontId = -1;
};

// The atlases by key, each owned here from its first use until deleteFontStashes.
extern std::map<int, FontStash*> gFontStashes;
// Counts the registry's lives: deleteFontStashes starts a new one, and every FontStashRef of an
// older one reads as null.
extern unsigned gFontStashGeneration;

constexpr int kFontAtlasStartSize = 1024;

// The atlas of key; on first use a new 1024 x 1024 one drawing through renderer.
FontStash* fontStashFor(Renderer* renderer, int key);
// Deletes every atlas (engine stop).
void deleteFontStashes();
// Reads fileName from pack whole into stash: the font index, or -1 for a null stash or pack,
// a missing or empty file, a short read or data the atlas rejects.
int loadFontFromPack(FontStash* stash, ResourcePack* pack, const std::string& fileName,
                     const std::string& fontName);
