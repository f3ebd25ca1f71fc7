// The logo sheet: the title wordmark, the maker's logo and a white area.
#include "tools/gfx_logos.h"

#include "tools/gfx_layout.h"
#include "tools/gfx_shapes.h"
#include "tools/gfx_stroke_letters.h"
#include "tools/gfx_title_letters.h"

#include <algorithm>
#include <cmath>

namespace {

// Every colour here is applied through Canvas::paint or Canvas::fill, with an optional opacity as
// the last argument.
const Rgba kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Rgba kBeamCyan = rgbaFromBytes(0, 220, 220);
const Rgba kHotPink = rgbaFromBytes(253, 11, 173);
const Rgba kViolet = rgbaFromBytes(120, 0, 220);

// Each of these letters has an outline in blockLetter; any other letter would keep its width in
// the layout but draw nothing.
constexpr char kTitle[] = "GLOAMRUSH";
// Space kept free on both sides of the width for the blurred glow, which spreads beyond the
// letters.
constexpr float kGlowMargin = 24.0f;
// The shadow is the letters moved this many texels right and down, so the layout reserves it in
// both the width and the height.
constexpr int kShadowOffset = 7;

// Proportions of the wordmark for a cap height of h texels.
BlockLetterStyle titleStyle(float h) {
    BlockLetterStyle style;
    style.height = h;
    // Stroke and chamfer are rounded to whole texels so the letter edges land on the texel grid;
    // at h = 118 they are 24 and 26.
    style.stroke = std::round(h * 0.2f);
    style.chamfer = std::round(h * 0.22f);
    return style;
}

float titleGap(float h) { return std::round(h * 0.09f); }

// Where the wordmark and its rule sit: the largest letters that fit the width, centred.
struct TitleLayout {
    BlockLetterStyle style;
    float gap = 0.0f;
    float left = 0.0f;
    float top = 0.0f;
    float wordWidth = 0.0f;
    float ruleGap = 0.0f;
    float ruleHeight = 0.0f;
};

// Starts at the full rect height and shrinks one texel at a time until the word fits 816 - 48 - 7
// = 761 texels. Here h stops at 118, where the word is 758 wide (119 gives 766). The stroke is
// then 24, the rule 10 high after a gap of 17, and the block 145 high. It is centred at left
// round(4 + 51 * 0.5) = 30 and top round(4 + 124 * 0.5) = 66.
TitleLayout layoutTitle() {
    const SheetRect r = kTitleLogoRect;
    const float available = float(r.w) - 2.0f * kGlowMargin - float(kShadowOffset);
    float h = float(r.h);
    // Stops at h = 1 even if the word still does not fit, so the loop always ends.
    while (h > 1.0f && blockWordWidth(kTitle, titleStyle(h), titleGap(h)) > available) {
        h -= 1.0f;
    }
    TitleLayout t;
    t.style = titleStyle(h);
    t.gap = titleGap(h);
    t.wordWidth = blockWordWidth(kTitle, t.style, t.gap);
    // The rule's thickness and its distance below the letters scale with the stroke, so they keep
    // their proportions at any size.
    t.ruleHeight = std::round(t.style.stroke * 0.4f);
    t.ruleGap = std::round(t.style.stroke * 0.7f);
    const float blockHeight = h + t.ruleGap + t.ruleHeight;
    // The shadow offset is taken out before halving, so letters plus shadow, rather than the
    // letters alone, sit centred in the rect.
    t.left = std::round(float(r.x) + (float(r.w) - t.wordWidth - float(kShadowOffset)) * 0.5f);
    t.top = std::round(float(r.y) + (float(r.h) - blockHeight - float(kShadowOffset)) * 0.5f);
    return t;
}

// The word and, under it, a thin rule with 45-degree ends.
Path titleOutline(const TitleLayout& t) {
    Path outline = blockWordPath(kTitle, t.style, t.gap, t.left, t.top);
    // Because each end is inset by the rule's own height, the rule is a parallelogram whose two
    // ends slope at 45 degrees in the same direction.
    const float y = t.top + t.style.height + t.ruleGap;
    const float right = t.left + t.wordWidth;
    addSolid(
        outline,
        {{t.left + t.ruleHeight, y}, {right, y}, {right - t.ruleHeight, y + t.ruleHeight}, {t.left, y + t.ruleHeight}});
    return outline;
}

void drawTitleLogo(Canvas& canvas) {
    const TitleLayout t = layoutTitle();
    // The mask covers the whole sheet, so the outline's coordinates are sheet texels, the same
    // ones kTitleLogoRect uses.
    const Mask letters = rasterizePath(titleOutline(t), canvas.width(), canvas.height());
    const Mask shadow = shiftedMask(letters, kShadowOffset, kShadowOffset);
    // The glow is blurred from letters and shadow together, so it surrounds both. The paint calls
    // run back to front: haze, shadow, then letters on top.
    const Mask both = unionMask(letters, shadow);
    // The glow: a wide faint violet haze and a tighter pink one, both soft.
    canvas.paint(blurredMask(both, 9), kViolet, 0.55f);
    canvas.paint(blurredMask(both, 4), kHotPink, 0.5f);
    canvas.paint(shadow, kHotPink);
    const float gradientTop = t.top;
    const float gradientHeight = t.style.height;
    canvas.paint(letters, [=](float, float y) {
        // f is 0 at the cap top and 1 at the baseline; the smoothstep eases the change from white
        // to cyan. The rule lies below the baseline, so it clamps to plain cyan.
        const float f = std::clamp((y - gradientTop) / gradientHeight, 0.0f, 1.0f);
        return mixRgba(kWhite, kBeamCyan, f * f * (3.0f - 2.0f * f));
    });
}

// Two overlapping triangles, light folded over itself; their overlap is the brightest part.
float drawMakerEmblem(Canvas& canvas, float left, float bottom, float side, float shift, float line) {
    // 0.8660254 is sin 60 degrees, the height of an equilateral triangle per unit of side.
    const float height = side * 0.8660254f;
    const Contour back = {{left, bottom}, {left + side * 0.5f, bottom - height}, {left + side, bottom}};
    const Contour front = translatedContour(back, {shift, 0.0f});
    // Two equilateral triangles moved sideways overlap in a third equilateral triangle. That
    // triangle has side side - shift and shares the right corner of the back one.
    const float overlapSide = side - shift;
    const Contour overlap = {{left + shift, bottom},
                             {left + shift + overlapSide * 0.5f, bottom - overlapSide * 0.8660254f},
                             {left + side, bottom}};
    // Opacities rise from back (0.16) through front (0.3) to overlap (0.75), each filled over the
    // previous one, so the overlap comes out brightest.
    canvas.fill(solidPath(back), kWhite, 0.16f);
    canvas.fill(solidPath(front), kWhite, 0.3f);
    canvas.fill(solidPath(overlap), kWhite, 0.75f);
    Path outlines;
    addStroke(outlines, back, line, true);
    addStroke(outlines, front, line, true);
    canvas.fill(outlines, kWhite);
    // The width the emblem covers from its left corner: 84 + 36 = 120 as drawMakerLogo calls it.
    return side + shift;
}

void drawMakerLogo(Canvas& canvas) {
    const SheetRect r = kMakerLogoRect;
    const float pad = 10.0f;
    const float line = 4.0f;
    const float side = 84.0f;
    // The baseline is chosen so the triangle's height is centred in the rect. For y 292 and h 138
    // that gives round(292 + 69 + 36.37) = 397.
    const float emblemBottom = std::round(float(r.y) + float(r.h) * 0.5f + side * 0.8660254f * 0.5f);
    const float emblemWidth = drawMakerEmblem(canvas, float(r.x) + pad, emblemBottom, side, 36.0f, line);

    const std::string name = "Lumenfold";
    const float stroke = 5.0f;
    const float gap = 0.36f;
    // The text starts 26 texels after the emblem: 4 + 10 + 120 + 26 = 160, which leaves 454 - 10 -
    // 160 = 284 texels of width.
    const float textLeft = float(r.x) + pad + emblemWidth + 26.0f;
    const float available = float(r.x + r.w) - pad - textLeft;
    // The ink is xHeight x (the skeletons' width) plus a stroke per letter.
    const float unitWidth = strokeTextWidth(name, {1.0f, 0.0f, gap});
    // strokeTextWidth is linear in xHeight and stroke width. With xHeight 1 and no stroke it gives
    // the width per x-height. With xHeight 0 it gives the strokes alone, 9 letters times 5 = 45.
    const float strokesWidth = strokeTextWidth(name, {0.0f, stroke, 0.0f});
    // The floor keeps the x-height whole, so the text never exceeds the space left after the
    // emblem.
    StrokeTextStyle style{std::floor((available - strokesWidth) / unitWidth), stroke, gap};
    // Capitals and ascenders centred on the emblem's middle.
    const float baseline =
        std::round(emblemBottom - side * 0.8660254f * 0.5f + style.xHeight * kStrokeCapHeight * 0.5f);
    Path text;
    addStrokeText(text, name, style, textLeft, baseline);
    canvas.fill(text, kWhite);
}

} // namespace

Canvas drawLogosSheet() {
    Canvas canvas(kLogosSheet.width, kLogosSheet.height);
    drawTitleLogo(canvas);
    drawMakerLogo(canvas);
    // This fills the white square that untextured shapes sample, the kLogosWhiteRect entry of the
    // layout.
    const SheetRect w = kLogosWhiteRect;
    canvas.fill(solidPath(rectContour(float(w.x), float(w.y), float(w.w), float(w.h))), kWhite);
    return canvas;
}
