// Measuring and drawing UI-font text.
#include "text/ui_text.h"

#include "engine/renderer.h"

#include <algorithm>

Font gUiFonts[kUiFontCount];

namespace {

// At most 32 re-measurements, so sizeToFit always ends.
constexpr int kFitSteps = 32;
// Caps each step's factor below 1, so every pass shrinks by at least 0.5% even when width /
// measured is nearly 1.
constexpr float kFitShrink = 0.995f;

// Null for an index outside 0 to kUiFontCount - 1, which callers treat as nothing to measure or
// draw.
const Font* uiFont(int font) {
    if (font < 0 || font >= kUiFontCount) {
        return nullptr;
    }
    return &gUiFonts[font];
}

TextStyle uiTextStyle(float size, const Color& colour) {
    TextStyle style;
    // Turns UI size units into atlas pixels: size 1 becomes 18, shown at 12 screen units.
    style.size = size * kUiTextAtlasScale;
    style.colour = colour;
    style.align = FontAlignLeft | FontAlignTop;
    style.spacing = 0.0f;
    style.blur = 0.0f;
    return style;
}

} // namespace

float measureText(const char* text, int font, float size) {
    const Font* uiFontEntry = uiFont(font);
    if (uiFontEntry == nullptr || uiFontEntry->stash == nullptr) {
        return 0.0f;
    }
    uiFontEntry->applyStyle(uiTextStyle(size, Color{255, 255, 255, 255}));
    float bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uiFontEntry->stash->textBounds(0.0f, 0.0f, text, bounds);
    // Bounds come in atlas pixels; 90 pixels wide measures 60 screen units.
    return (bounds[2] - bounds[0]) / kUiTextOversampling;
}

float sizeToFit(const char* text, int font, float size, float width) {
    float fitted = size;
    float measured = measureText(text, font, fitted);
    // Glyph widths do not follow the size exactly: shrink in proportion, then a little more, until it fits.
    for (int step = 0; step < kFitSteps && measured > width; ++step) {
        // Measuring 120 against a width of 100 scales by 0.833; measuring 100.4 scales by the
        // 0.995 cap.
        fitted *= std::clamp(width / measured, 0.0f, kFitShrink);
        measured = measureText(text, font, fitted);
    }
    return fitted;
}

void drawText(Renderer& renderer, const char* text, float size, int font, const Color& colour, float x, float y) {
    const Font* uiFontEntry = uiFont(font);
    if (uiFontEntry == nullptr || uiFontEntry->stash == nullptr) {
        return;
    }
    renderer.pushTransform();
    renderer.scale(1.0f / kUiTextOversampling, 1.0f / kUiTextOversampling);
    // The translation sits inside the 1/1.5 scale, so x and y are multiplied by 1.5 to land at
    // screen units.
    renderer.translate(x * kUiTextOversampling, y * kUiTextOversampling);
    uiFontEntry->applyStyle(uiTextStyle(size, colour));
    uiFontEntry->stash->drawText(0.0f, 0.0f, text);
    // Restores the caller's transform.
    renderer.popTransform();
}
