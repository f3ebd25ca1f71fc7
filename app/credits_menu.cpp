// The scrolling credits: line heights from the fonts, scrolling by the move control, edge fades.
#include "app/credits_menu.h"

#include "app/app_state.h"
#include "engine/font.h"
#include "engine/window.h"
#include "game/controls.h"
#include "game/game.h"
#include "game/sound_cues.h"
#include "text/format.h"
#include "text/strings.h"
#include "text/ui_text.h"

#include <algorithm>
#include <cstdint>

namespace {

// The version text is drawn at this size, kVersionTextMargin in from the left and up from the
// bottom.
constexpr int kVersionTextSize = 2;
constexpr float kVersionTextMargin = 40.0f;
// This gap is added below every line, blank lines included.
constexpr float kLineGap = 4.0f;

// Applies the UI font at the text size, aligned left and top; null when the font is not loaded.
const Font* sizedFont(int uiFont, int size) {
    // applyStyle changes the shared font, so every measure reapplies the size it needs before
    // reading metrics.
    const Font& font = gUiFonts[uiFont];
    if (font.stash == nullptr) {
        return nullptr;
    }
    TextStyle textStyle;
    textStyle.size = float(size) * kUiTextAtlasScale;
    textStyle.align = FontAlignLeft | FontAlignTop;
    font.applyStyle(textStyle);
    return &font;
}

// The line height is converted from the oversampled atlas to screen units. A missing font gives 0,
// so its lines take only the gap.
float lineHeight(int uiFont, int size) {
    const Font* font = sizedFont(uiFont, size);
    if (font == nullptr) {
        return 0.0f;
    }
    float height = 0.0f;
    font->stash->verticalMetrics(nullptr, nullptr, &height);
    return height / kUiTextOversampling;
}

// Bottom of the text's bounds below its top, in screen units.
float textBottom(const CreditLine& line) {
    // The text is measured at the origin and top-aligned, so bounds[3] is its bottom below its
    // top.
    const CreditStyle& style = kCreditStyles[line.style];
    const Font* font = sizedFont(style.font, style.size);
    if (font == nullptr) {
        return 0.0f;
    }
    float bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    font->stash->textBounds(0.0f, 0.0f, line.text.c_str(), bounds);
    return bounds[3] / kUiTextOversampling;
}

// The value is clamped first, then truncated: 0.5 gives 127.
std::uint8_t alphaByte(float alpha) {
    return std::uint8_t(int(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
}

// This uses the menu's alpha, not the list's, so the version shows before any scrolling.
void drawVersionText(Renderer& renderer, float alpha) {
    const float top = float(gVirtualHeight) - kVersionTextMargin - lineHeight(UiFontRegular, kVersionTextSize);
    drawText(renderer, kVersionText, float(kVersionTextSize), UiFontRegular, Color{255, 255, 255, alphaByte(alpha)},
             kVersionTextMargin, top);
}

} // namespace

// Each offset is the sum of the heights and gaps above that line. With heights of 20, the third
// line sits at 48.
CreditsMenu::CreditsMenu() : Menu(kCreditsMenuId), creditLines(creditsLines()) {
    title = getString(StrCredits);
    float offset = 0.0f;
    lineOffsets.reserve(creditLines.size());
    for (const CreditLine& line : creditLines) {
        lineOffsets.push_back(offset);
        const CreditStyle& style = kCreditStyles[line.style];
        offset += lineHeight(style.font, style.size) + kLineGap;
    }
}

Vec2 CreditsMenu::contentSize() const {
    return {kCreditsWidth, kCreditsHeight};
}

// The scroll equals this value exactly when the last line's top reaches the area's top, since
// kCreditsStartDepth - scroll + offset = 0.
float CreditsMenu::endScroll() const {
    return (lineOffsets.empty() ? 0.0f : lineOffsets.back()) + kCreditsStartDepth;
}

// Outside Menus the controls are read for the running game. The clamp at 0 stops a held upward
// move from scrolling before the start.
void CreditsMenu::update(float dt, const MenuInput& input) {
    const PlayerControls controls = readControls(gAppState == Menus ? nullptr : gGame);
    scroll = std::max(scroll + creditsScrollSpeed(controls.moveY) * dt, 0.0f);
    if (input.select || input.back || input.leftClick || scroll > endScroll()) {
        playCue("menu_click");
        // The menu below must not take the move held to scroll for a press of its own.
        ignoreHeldMenuInputsUntilReleased();
        if (stack != nullptr) {
            stack->pop(true);   // may end this menu's life: nothing of it is touched afterwards
        }
    }
}

void CreditsMenu::drawContent(Renderer& renderer, const MenuBox& box, float alpha) {
    drawVersionText(renderer, alpha);
    // The list fades in linearly over the first 50 units: at scroll 25 it has half the menu's
    // alpha.
    const float listAlpha = scroll < kCreditsFadeInScroll ? alpha * scroll / kCreditsFadeInScroll : alpha;
    const float base = kCreditsStartDepth - scroll;
    for (std::size_t i = 0; i < creditLines.size(); ++i) {
        const CreditLine& line = creditLines[i];
        const float top = lineOffsets[i] + base;
        // Lines with a top at or outside either edge are skipped, as are blank lines.
        if (top <= 0.0f || top >= kCreditsHeight || line.text.empty()) {
            continue;
        }
        const float fade = creditsEdgeFade(top, top + textBottom(line));
        const std::uint8_t a = alphaByte(listAlpha * fade);
        if (fade <= 0.0f || a == 0) {
            continue;
        }
        const CreditStyle& style = kCreditStyles[line.style];
        drawText(renderer, line.text.c_str(), float(style.size), style.font, Color{255, 255, 255, a}, box.inner.x,
                 box.inner.y + top);
    }
}

// Any nonzero move adds to the base speed in its own direction. At v = 0 the speed is 25; at v = 1
// it is 150; at v = -0.1 it is 25 × (-1.5) = -37.5.
float creditsScrollSpeed(float v) {
    const float push = v >= 0.0f ? kCreditsSpeedBoost * v + 1.0f : kCreditsSpeedBoost * v - 1.0f;
    return kCreditsBaseSpeed * push;
}

// The top edge takes priority. A line at top 8 shows at 0.5, and a bottom 8 past the low edge also
// gives 0.5.
float creditsEdgeFade(float top, float bottom) {
    if (top < kCreditsEdgeFade) {
        return top / kCreditsEdgeFade;
    }
    const float lowEdge = kCreditsHeight - kCreditsEdgeFade;
    if (bottom > lowEdge) {
        return std::max(1.0f - (bottom - lowEdge) / kCreditsEdgeFade, 0.0f);
    }
    return 1.0f;
}

CreditsMenu* makeCreditsMenu() {
    return new CreditsMenu();
}
