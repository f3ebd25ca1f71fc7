// Thin geometric letters drawn as stroked skeletons: the maker's name and the key and button caps.
#pragma once

#include "tools/raster.h"

#include <string>
#include <vector>

// Capitals and ascenders are this many x-heights tall.
constexpr float kStrokeCapHeight = 1.4f;

// A letter's skeleton: polylines with the baseline at y = 0, the x-height at y = -1.
struct StrokeGlyph {
    std::vector<std::vector<Vec2>> lines;
};

// The skeleton of one of the letters the art needs ("Lumenfold", key and button caps);
// an unknown character gives an empty glyph.
StrokeGlyph strokeGlyph(char c);

struct StrokeTextStyle {
    float xHeight = 1.0f;     // texels per x-height
    float strokeWidth = 1.0f; // texels
    float gap = 0.3f;         // space between strokes of neighbouring letters, in x-heights
};

// Width in texels of the text's ink, stroke caps included.
float strokeTextWidth(const std::string& text, const StrokeTextStyle& style);
// Adds the stroked text to path with its ink starting at left and its baseline at baseline.
void addStrokeText(Path& path, const std::string& text, const StrokeTextStyle& style, float left, float baseline);
// Adds one letter centred in the box: horizontally on its ink, vertically on its capital height.
void addCentredLetter(Path& path, char c, float centreX, float centreY, float capHeight, float strokeWidth);
