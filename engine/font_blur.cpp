// Fixed-point recursive blur of single-channel coverage.
#include "engine/font_blur.h"

#include <cmath>

namespace {

constexpr int kAlphaBits = 16; // precision of the filter weight
constexpr int kValueBits = 7;  // extra precision of the running value

// One forward and one backward pass over count texels step bytes apart; both ends become 0.
void filterLine(unsigned char* line, int count, int step, int alpha) {
    int z = 0;
    for (int i = 1; i < count; ++i) {
        unsigned char& texel = line[i * step];
        z += (alpha * ((int(texel) << kValueBits) - z)) >> kAlphaBits;
        texel = (unsigned char)(z >> kValueBits);
    }
    line[(count - 1) * step] = 0;
    z = 0;
    for (int i = count - 2; i >= 0; --i) {
        unsigned char& texel = line[i * step];
        z += (alpha * ((int(texel) << kValueBits) - z)) >> kAlphaBits;
        texel = (unsigned char)(z >> kValueBits);
    }
    line[0] = 0;
}

void filterColumns(unsigned char* pixels, int w, int h, int stride, int alpha) {
    for (int x = 0; x < w; ++x) {
        filterLine(pixels + x, h, stride, alpha);
    }
}

void filterRows(unsigned char* pixels, int w, int h, int stride, int alpha) {
    for (int y = 0; y < h; ++y) {
        filterLine(pixels + y * stride, w, 1, alpha);
    }
}

} // namespace

void blurCoverage(unsigned char* pixels, int w, int h, int stride, int blur) {
    if (blur < 1 || w < 1 || h < 1) {
        return;
    }
    const float sigma = float(blur) * 0.57735f;
    const int alpha = int(float(1 << kAlphaBits) * (1.0f - std::exp(-2.3f / (sigma + 1.0f))));
    filterColumns(pixels, w, h, stride, alpha);
    filterRows(pixels, w, h, stride, alpha);
    filterColumns(pixels, w, h, stride, alpha);
    filterRows(pixels, w, h, stride, alpha);
}
