// Text in the two UI fonts, sized in units of 12 screen units: rasterised at 1.5 times the
// size it is shown at and drawn shrunk by 2/3, so it is placed and measured in screen units.
#pragma once

#include "engine/font.h"
#include "engine/types.h"

class Renderer;

enum UiFont {
    UiFontThin = 0,    // "0Arame-Thin.ttf"
    UiFontRegular = 1, // "0Arame-Regular.ttf"
};

constexpr int kUiFontCount = 2;
// Atlas pixels per text size unit: 12 screen units rasterised at 1.5 times.
constexpr float kUiTextAtlasScale = 12.0f * 1.5f;
// How much larger than shown UI text is rasterised.
constexpr float kUiTextOversampling = 1.5f;

// The UI fonts by UiFont, loaded by the application at start-up.
extern Font gUiFonts[kUiFontCount];

// Width of the text's inked bounds in screen units; 0 for an empty text or a font index other
// than UiFontThin and UiFontRegular.
float measureText(const char* text, int font, float size);
// The size to draw the text at so that it measures at most width: size itself when it fits, else the
// largest smaller size found that does.
float sizeToFit(const char* text, int font, float size, float width);
// Draws the text with its top-left corner (the line's ascender, the pen start) at (x, y) under
// the renderer's current transform.
void drawText(Renderer& renderer, const char* text, float size, int font, const Color& colour, float x, float y);
