// Fuzz target: TrueType data through the bounds check, the font stash and glyph rasterising,
// with no GL context (the atlas keeps its CPU copy).
#include "fuzz/fuzz_targets.h"

#include "engine/font_stash.h"
#include "engine/truetype_check.h"

#include <vector>

int fuzzFontLoading(const std::uint8_t* data, std::size_t size) {
    (void)isTrueTypeDataInBounds(data, size);
    FontStash stash(nullptr, 256, 256);
    const int font = stash.addFont("fuzz", std::vector<unsigned char>(data, data + size));
    if (font < 0) {
        return 0;
    }
    stash.state.font = font;
    float ascender = 0.0f;
    float descender = 0.0f;
    float lineHeight = 0.0f;
    float bounds[4];
    for (const float pixelSize : {12.0f, 40.0f}) {
        stash.state.size = pixelSize;
        stash.verticalMetrics(&ascender, &descender, &lineHeight);
        stash.textBounds(0.0f, 0.0f, "AVWa\xc3\xa9\xe2\x82\xac 0,9!", bounds);
    }
    stash.state.blur = 3.0f;
    stash.textBounds(0.0f, 0.0f, "gQ", bounds);
    return 0;
}

GLOAMRUSH_FUZZ_MAIN(fuzzFontLoading)
