// The title wordmark's capitals: thick straight strokes with 45-degree cuts, like the block font.
#include "tools/gfx_title_letters.h"

#include "tools/gfx_shapes.h"

#include <algorithm>
#include <cmath>

namespace {

// width is the letter's advance, which blockWordPath adds the gap to.
struct BlockLetter {
    float width = 0.0f;
    Path outline; // top-left corner at the origin
};

constexpr float kSqrt2 = 1.41421356f;

// The inner cut parallel to an outer 45-degree cut keeps the diagonal as thick as the strokes.
float innerChamfer(float stroke, float outer) { return std::max(0.0f, outer - (2.0f - kSqrt2) * stroke); }

// These are fractions of the cap height. blockWordWidth and blockLetter round them the same way,
// so measuring and drawing agree.
float letterWidth(char c, const BlockLetterStyle& s) {
    switch (c) {
    case 'M':
        return s.height * 0.8f;
    case 'L':
        return s.height * 0.52f;
    case 'S':
        return s.height * 0.6f;
    default:
        return s.height * 0.63f;
    }
}

Path letterO(const BlockLetterStyle& s, float w) {
    const float h = s.height, t = s.stroke, k = s.chamfer, ki = innerChamfer(t, k);
    Path p;
    // The outer box has all four corners cut, and the counter is inset by one stroke with matching
    // inner cuts.
    addSolid(p, chamferedRectContour(0, 0, w, h, k, k, k, k));
    addHole(p, chamferedRectContour(t, t, w - t, h - t, ki, ki, ki, ki));
    return p;
}

Path letterG(const BlockLetterStyle& s, float w) {
    const float h = s.height, t = s.stroke, k = s.chamfer, ki = innerChamfer(t, k);
    const float spurTop = std::round(h * 0.46f);
    const float spurLeft = std::round(w * 0.46f);
    // One contour traces the top arm, which ends in a 45-degree cut at w - k + t, then the inside
    // of the bowl down to the spur. It then follows the spur bar, spurTop to spurTop + t high and
    // running from spurLeft to the right edge, and back round the outside.
    return solidPath({{k, 0},
                      {w - k, 0},
                      {w - k + t, t},
                      {t + ki, t},
                      {t, t + ki},
                      {t, h - t - ki},
                      {t + ki, h - t},
                      {w - t - ki, h - t},
                      {w - t, h - t - ki},
                      {w - t, spurTop + t},
                      {spurLeft, spurTop + t},
                      {spurLeft, spurTop},
                      {w, spurTop},
                      {w, h - k},
                      {w - k, h},
                      {k, h},
                      {0, h - k},
                      {0, k}});
}

Path letterL(const BlockLetterStyle& s, float w) {
    const float h = s.height, t = s.stroke, k = s.chamfer, ki = innerChamfer(t, k);
    // The stem is t wide and the foot t high. The inner corner and the outer bottom-left corner
    // are cut; the top and right ends stay square.
    return solidPath({{0, 0}, {t, 0}, {t, h - t - ki}, {t + ki, h - t}, {w, h - t}, {w, h}, {k, h}, {0, h - k}});
}

// A pointed A: its shoulders are 45-degree slopes meeting in the middle.
Path letterA(const BlockLetterStyle& s, float w) {
    const float h = s.height, t = s.stroke;
    const float apex = w * 0.5f;
    const float barTop = std::round(h * 0.56f);
    const float barBottom = barTop + t;
    Path p;
    addSolid(p,
             {{0, h}, {0, apex}, {apex, 0}, {w, apex}, {w, h}, {w - t, h}, {w - t, barBottom}, {t, barBottom}, {t, h}});
    // A 45-degree line moved t inward drops by t * sqrt 2 vertically. That sets the counter's apex
    // at t * sqrt 2 and its sides at height side where they meet the legs.
    const float side = apex + t * kSqrt2 - t;
    addHole(p, {{t, barTop}, {t, side}, {apex, t * kSqrt2}, {w - t, side}, {w - t, barTop}});
    return p;
}

// The middle stem ends in a 45-degree point, the V of the M.
Path letterM(const BlockLetterStyle& s, float w) {
    const float h = s.height, t = s.stroke, k = s.chamfer, ki = innerChamfer(t, k);
    const float mid = w * 0.5f;
    const float half = t * 0.5f;
    const float tip = std::round(h * 0.72f);
    // One contour: the outer box with cut top corners, then in along the underside of the top bar.
    // The middle stem hangs down to tip = round(0.72 h), ending in a 45-degree point half a stroke
    // deep. The two counters open at the bottom.
    return solidPath({{0, h},
                      {0, k},
                      {k, 0},
                      {w - k, 0},
                      {w, k},
                      {w, h},
                      {w - t, h},
                      {w - t, t + ki},
                      {w - t - ki, t},
                      {mid + half, t},
                      {mid + half, tip - half},
                      {mid, tip},
                      {mid - half, tip - half},
                      {mid - half, t},
                      {t + ki, t},
                      {t, t + ki},
                      {t, h}});
}

// An R whose leg is set off from the bowl by a 45-degree notch.
Path letterR(const BlockLetterStyle& s, float w) {
    const float h = s.height, t = s.stroke, k = s.chamfer, ki = innerChamfer(t, k);
    const float bowlBottom = std::round(h * 0.6f);
    // The notch is centred on the middle of the bowl's bottom bar and cuts half a stroke into the
    // right edge at 45 degrees. Below it the leg runs straight down.
    const float notchY = bowlBottom - t * 0.5f;
    const float notch = t * 0.5f;
    Path p;
    addSolid(p, {{0, 0},
                 {w - k, 0},
                 {w, k},
                 {w, notchY - notch},
                 {w - notch, notchY},
                 {w, notchY + notch},
                 {w, h},
                 {w - t, h},
                 {w - t, bowlBottom},
                 {t, bowlBottom},
                 {t, h},
                 {0, h}});
    // The bowl's counter, with only its top-right corner cut, matching the outer top-right
    // chamfer.
    addHole(p, {{t, t}, {w - t - ki, t}, {w - t, t + ki}, {w - t, bowlBottom - t}, {t, bowlBottom - t}});
    return p;
}

Path letterU(const BlockLetterStyle& s, float w) {
    // Smaller cuts than the other letters, or the U would read as a V.
    const float h = s.height, t = s.stroke, k = std::round(s.chamfer * 0.6f), ki = innerChamfer(t, k);
    return solidPath({{0, 0},
                      {t, 0},
                      {t, h - t - ki},
                      {t + ki, h - t},
                      {w - t - ki, h - t},
                      {w - t, h - t - ki},
                      {w - t, 0},
                      {w, 0},
                      {w, h - k},
                      {w - k, h},
                      {k, h},
                      {0, h - k}});
}

Path letterS(const BlockLetterStyle& s, float w) {
    const float h = s.height, t = s.stroke, k = s.chamfer, ki = innerChamfer(t, k);
    // The spine's corners use four-fifths of the chamfer: 21 at h = 118.
    const float k2 = std::round(k * 0.8f);
    const float ki2 = innerChamfer(t, k2);
    // The spine is centred vertically: for h = 118 and t = 24 it spans 47 to 71.
    const float barTop = std::round((h - t) * 0.5f);
    const float barBottom = barTop + t;
    // One contour from the top arm's cut left end: the top arm ends square at the right edge and
    // the bottom arm ends square at the left.
    return solidPath({{k, 0},
                      {w, 0},
                      {w, t},
                      {t + ki, t},
                      {t, t + ki},
                      {t, barTop - ki2},
                      {t + ki2, barTop},
                      {w - k2, barTop},
                      {w, barTop + k2},
                      {w, h - k},
                      {w - k, h},
                      {0, h},
                      {0, h - t},
                      {w - t - ki, h - t},
                      {w - t, h - t - ki},
                      {w - t, barBottom + ki2},
                      {w - t - ki2, barBottom},
                      {k2, barBottom},
                      {0, barBottom - k2},
                      {0, k}});
}

Path letterH(const BlockLetterStyle& s, float w) {
    const float h = s.height, t = s.stroke;
    // The crossbar uses the same centring as the S spine.
    const float barTop = std::round((h - t) * 0.5f);
    const float barBottom = barTop + t;
    return solidPath({{0, 0},
                      {t, 0},
                      {t, barTop},
                      {w - t, barTop},
                      {w - t, 0},
                      {w, 0},
                      {w, h},
                      {w - t, h},
                      {w - t, barBottom},
                      {t, barBottom},
                      {t, h},
                      {0, h}});
}

BlockLetter blockLetter(char c, const BlockLetterStyle& style) {
    // Rounding the width keeps every pen position on whole texels when the gap is whole too. An
    // unknown character keeps this width with an empty outline, leaving a blank space.
    const float w = std::round(letterWidth(c, style));
    switch (c) {
    case 'G':
        return {w, letterG(style, w)};
    case 'L':
        return {w, letterL(style, w)};
    case 'O':
        return {w, letterO(style, w)};
    case 'A':
        return {w, letterA(style, w)};
    case 'M':
        return {w, letterM(style, w)};
    case 'R':
        return {w, letterR(style, w)};
    case 'U':
        return {w, letterU(style, w)};
    case 'S':
        return {w, letterS(style, w)};
    case 'H':
        return {w, letterH(style, w)};
    default:
        return {w, {}};
    }
}

} // namespace

float blockWordWidth(const std::string& word, const BlockLetterStyle& style, float gap) {
    float width = 0.0f;
    for (std::size_t i = 0; i < word.size(); ++i) {
        // The gap comes only between letters, the same spacing blockWordPath advances by, so the
        // result is the ink width from left to the last letter's right edge.
        width += std::round(letterWidth(word[i], style)) + (i + 1 < word.size() ? gap : 0.0f);
    }
    return width;
}

Path blockWordPath(const std::string& word, const BlockLetterStyle& style, float gap, float left, float top) {
    Path outline;
    float pen = left;
    for (char c : word) {
        const BlockLetter letter = blockLetter(c, style);
        // Each letter is moved to the pen and its contours are appended as they are. Their
        // orientations from addSolid and addHole survive, so holes still cut their own letters in
        // the single path.
        const Path placed = translatedPath(letter.outline, {pen, top});
        outline.contours.insert(outline.contours.end(), placed.contours.begin(), placed.contours.end());
        pen += letter.width + gap;
    }
    return outline;
}
