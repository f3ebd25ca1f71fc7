// Thin geometric letters drawn as stroked skeletons: the maker's name and the key and button caps.
#include "tools/gfx_stroke_letters.h"

#include "tools/gfx_shapes.h"

#include <algorithm>

namespace {

// C is the capital and ascender height in x-heights; letters use negative y upwards from the
// baseline.
constexpr float C = kStrokeCapHeight;

using Line = std::vector<Vec2>;

// 48 segments give 49 points, both ends included. y grows downward, so angle pi/2 is the bottom of
// the circle.
Line arc(float cx, float cy, float rx, float ry, float a0, float a1) { return arcPoints(cx, cy, rx, ry, a0, a1, 48); }

// The first point of b follows the last point of a directly, so a point shared by both becomes a
// zero-length segment, which addStroke skips.
Line join(Line a, const Line& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

StrokeGlyph lowercase(char c) {
    switch (c) {
    case 'u':
        // The arc from pi down to 0 passes through pi/2, the bottom, forming the bowl that the
        // right stem closes.
        return {{join({{0.0f, -1.0f}}, arc(0.5f, -0.5f, 0.5f, 0.5f, kPi, 0.0f)), {{1.0f, -1.0f}, {1.0f, 0.0f}}}};
    case 'n':
        // From pi up to 2*pi passes 3*pi/2, the top at y = -1, so the arch sits on the left stem.
        return {{{{0.0f, -1.0f}, {0.0f, 0.0f}}, join(arc(0.5f, -0.5f, 0.5f, 0.5f, kPi, kTwoPi), {{1.0f, 0.0f}})}};
    case 'm':
        return {{{{0.0f, -1.0f}, {0.0f, 0.0f}},
                 join(arc(0.4f, -0.6f, 0.4f, 0.4f, kPi, kTwoPi), {{0.8f, 0.0f}}),
                 join(arc(1.2f, -0.6f, 0.4f, 0.4f, kPi, kTwoPi), {{1.6f, 0.0f}})}};
    case 'e':
        // After the crossbar, the arc runs from angle 0 backwards over the top and round the left.
        // It stops 0.8 radians short of a full turn, leaving the opening at the lower right.
        return {{join({{0.0f, -0.5f}, {1.0f, -0.5f}}, arc(0.5f, -0.5f, 0.5f, 0.5f, 0.0f, -kTwoPi + 0.8f))}};
    case 'o':
        return {{arc(0.5f, -0.5f, 0.5f, 0.5f, 0.0f, kTwoPi)}};
    case 'f':
        // The stem rises from the baseline into a hook of radius 0.3 that ends at 1.75 pi, and the
        // crossbar lies on the x-height.
        return {{join({{0.22f, 0.0f}}, arc(0.52f, -C + 0.3f, 0.3f, 0.3f, kPi, kPi * 1.75f)),
                 {{0.0f, -1.0f}, {0.58f, -1.0f}}}};
    case 'l':
        return {{{{0.0f, -C}, {0.0f, 0.0f}}}};
    case 'd':
        return {{arc(0.5f, -0.5f, 0.5f, 0.5f, 0.0f, kTwoPi), {{1.0f, -C}, {1.0f, 0.0f}}}};
    default:
        return {};
    }
}

StrokeGlyph uppercase(char c) {
    switch (c) {
    case 'L':
        return {{{{0.0f, -C}, {0.0f, 0.0f}, {0.78f, 0.0f}}}};
    case 'W':
        // The middle point stops at 0.72 C, so the inner strokes of the W end below the cap
        // height.
        return {{{{0.0f, -C}, {0.3f, 0.0f}, {0.6f, -C * 0.72f}, {0.9f, 0.0f}, {1.2f, -C}}}};
    case 'A':
        return {{{{0.0f, 0.0f}, {0.55f, -C}, {1.1f, 0.0f}}, {{0.2f, -C * 0.36f}, {0.9f, -C * 0.36f}}}};
    case 'S':
        // Two half-height elliptic arcs stacked at 0.75 C and 0.25 C, each opened by 0.45 radians
        // at its outer end.
        return {{join(arc(0.5f, -C * 0.75f, 0.48f, C * 0.25f, -0.45f, -kPi * 1.5f),
                      arc(0.5f, -C * 0.25f, 0.5f, C * 0.25f, -kHalfPi, kPi - 0.45f))}};
    case 'D':
        return {{join(
            join({{0.0f, 0.0f}, {0.0f, -C}, {0.3f, -C}}, arc(0.3f, -C * 0.5f, 0.62f, C * 0.5f, -kHalfPi, kHalfPi)),
            {{0.0f, 0.0f}})}};
    case 'B':
        return {{join(join({{0.0f, -C * 0.5f}, {0.0f, -C}, {0.45f, -C}},
                           arc(0.45f, -C * 0.75f, 0.4f, C * 0.25f, -kHalfPi, kHalfPi)),
                      {{0.0f, -C * 0.5f}}),
                 join(join({{0.0f, -C * 0.5f}, {0.5f, -C * 0.5f}},
                           arc(0.5f, -C * 0.25f, 0.45f, C * 0.25f, -kHalfPi, kHalfPi)),
                      {{0.0f, 0.0f}, {0.0f, -C * 0.5f}})}};
    case 'R':
        return {{join(join({{0.0f, 0.0f}, {0.0f, -C}, {0.45f, -C}},
                           arc(0.45f, -C * 0.74f, 0.45f, C * 0.26f, -kHalfPi, kHalfPi)),
                      {{0.0f, -C * 0.48f}}),
                 {{0.42f, -C * 0.48f}, {0.95f, 0.0f}}}};
    case 'T':
        return {{{{0.0f, -C}, {1.0f, -C}}, {{0.5f, -C}, {0.5f, 0.0f}}}};
    case 'X':
        return {{{{0.0f, -C}, {1.0f, 0.0f}}, {{1.0f, -C}, {0.0f, 0.0f}}}};
    case 'Y':
        return {{{{0.0f, -C}, {0.5f, -C * 0.48f}, {1.0f, -C}}, {{0.5f, -C * 0.48f}, {0.5f, 0.0f}}}};
    // An empty glyph has no points, so its extent is 0 and it adds only the gap and a stroke to a
    // line of text.
    default:
        return {};
    }
}

// The first point seeds both values, so the zero start cannot win against all-negative y values;
// an empty glyph leaves both at 0.
void glyphBounds(const StrokeGlyph& glyph, float& top, float& bottom) {
    top = 0.0f;
    bottom = 0.0f;
    bool first = true;
    for (const Line& line : glyph.lines) {
        for (Vec2 p : line) {
            top = first ? p.y : std::min(top, p.y);
            bottom = first ? p.y : std::max(bottom, p.y);
            first = false;
        }
    }
}

// Horizontal extent of a skeleton (without the stroke width).
void strokeGlyphExtent(const StrokeGlyph& glyph, float& left, float& right) {
    left = 0.0f;
    right = 0.0f;
    bool first = true;
    for (const Line& line : glyph.lines) {
        for (Vec2 p : line) {
            left = first ? p.x : std::min(left, p.x);
            right = first ? p.x : std::max(right, p.x);
            first = false;
        }
    }
}

} // namespace

StrokeGlyph strokeGlyph(char c) {
    if (c >= 'a' && c <= 'z') {
        return lowercase(c);
    }
    return uppercase(c);
}

// Each letter adds its skeleton width times xHeight. Each gap between letters adds gap x-heights
// plus one stroke width, from the half-width caps of the two neighbours. The final stroke width
// covers the outer half caps. For "Lu" with xHeight 10, stroke 2 and gap 0.3: 7.8 + 3 + 2 + 10 + 2
// = 24.8.
float strokeTextWidth(const std::string& text, const StrokeTextStyle& style) {
    float width = 0.0f;
    for (std::size_t i = 0; i < text.size(); ++i) {
        float left = 0.0f;
        float right = 0.0f;
        strokeGlyphExtent(strokeGlyph(text[i]), left, right);
        width += (right - left) * style.xHeight;
        if (i + 1 < text.size()) {
            width += style.gap * style.xHeight + style.strokeWidth;
        }
    }
    return width + style.strokeWidth;
}

void addStrokeText(Path& path, const std::string& text, const StrokeTextStyle& style, float left, float baseline) {
    // The pen starts half a stroke in, so the first letter's round cap begins exactly at left.
    float pen = left + style.strokeWidth * 0.5f;
    for (char c : text) {
        const StrokeGlyph glyph = strokeGlyph(c);
        float glyphLeft = 0.0f;
        float glyphRight = 0.0f;
        strokeGlyphExtent(glyph, glyphLeft, glyphRight);
        for (const Line& line : glyph.lines) {
            std::vector<Vec2> placed;
            for (Vec2 p : line) {
                // glyphLeft is subtracted so each letter's leftmost skeleton point sits on the
                // pen.
                placed.push_back({pen + (p.x - glyphLeft) * style.xHeight, baseline + p.y * style.xHeight});
            }
            addStroke(path, placed, style.strokeWidth);
        }
        // The same advance strokeTextWidth adds, so the drawn ink spans the measured width.
        pen += (glyphRight - glyphLeft) * style.xHeight + style.gap * style.xHeight + style.strokeWidth;
    }
}

void addCentredLetter(Path& path, char c, float centreX, float centreY, float capHeight, float strokeWidth) {
    const StrokeGlyph glyph = strokeGlyph(c);
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    strokeGlyphExtent(glyph, left, right);
    glyphBounds(glyph, top, bottom);
    // The scale maps kStrokeCapHeight to capHeight, so a capital's skeleton is capHeight tall.
    const float scale = capHeight / kStrokeCapHeight;
    const float midX = (left + right) * 0.5f;
    // The letter is centred on the middle of its skeleton's point box. For a capital spanning 0 to
    // -C, that is half its cap height; stroke caps are left out of the box.
    const float midY = (top + bottom) * 0.5f;
    for (const Line& line : glyph.lines) {
        std::vector<Vec2> placed;
        for (Vec2 p : line) {
            placed.push_back({centreX + (p.x - midX) * scale, centreY + (p.y - midY) * scale});
        }
        addStroke(path, placed, strokeWidth);
    }
}
