// Softens glyph coverage for blurred text (shadows and glows).
#pragma once

// Blurs the w x h block at pixels (rows stride bytes apart) in place with a recursive
// exponential filter: vertical, horizontal, vertical, horizontal; the block's outermost
// rows and columns end up 0. blur below 1 does nothing.
void blurCoverage(unsigned char* pixels, int w, int h, int stride, int blur);
