// The title wordmark's capitals: thick straight strokes with 45-degree cuts, like the block font.
#pragma once

#include "tools/raster.h"

#include <string>

// Proportions of the capitals, in texels.
struct BlockLetterStyle {
    float height = 100.0f;
    float stroke = 20.0f;
    float chamfer = 22.0f; // outer 45-degree cut
};

// Width of the word with the given gap between letters.
float blockWordWidth(const std::string& word, const BlockLetterStyle& style, float gap);
// Outline of the word with its top-left corner at (left, top); the capitals are G L O A M R U S H,
// any other character leaves an empty space.
Path blockWordPath(const std::string& word, const BlockLetterStyle& style, float gap, float left, float top);
