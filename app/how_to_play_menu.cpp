// The how-to-play pages: their texts, the controls picture and the animated trinket and meter pictures.
#include "app/how_to_play_menu.h"

#include "app/app_state.h"
#include "app/sprite_sheets.h"
#include "engine/renderer.h"
#include "game/controls.h"
#include "game/hud.h"
#include "game/palette.h"
#include "game/sound_cues.h"
#include "game/trinket.h"
#include "text/format.h"
#include "text/rich_text.h"
#include "text/ui_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr Color kPageWhite{255, 255, 255, 255};
constexpr float kHeadingSize = 2.5f;
constexpr float kTextSize = 2.0f;
constexpr float kParagraphGap = 24.0f;
constexpr float kDetailGap = 8.0f;
constexpr float kIconShadowSize = 23.0f;
constexpr float kIconSize = 20.0f;
// The help sheet's 960 by 512 regions drawn at two thirds size: 640 by about 341, the full content
// width.
constexpr float kHelpPictureWidth = 960.0f / 1.5f;
constexpr float kHelpPictureHeight = 512.0f / 1.5f;
// The meter picture is drawn 1.5 times larger, 62.4 units below its mark, 7 cells long, refilling
// every 3 s.
constexpr float kMeterPictureScale = 1.5f;
constexpr float kMeterPictureDrop = 62.4f;
constexpr float kMeterCells = 7.0f;
constexpr float kMeterCycle = 3.0f;
// The controls page's pairs: inset from the content's sides, the label below the name.
constexpr float kPairInset = 24.0f;
constexpr float kPairTop = 40.0f;
constexpr float kShootPairTop = 296.0f;
constexpr float kPairLabelDrop = 24.0f;
// Room for the bottom-left pair's texts, from its left edge to 16 units before the nearest line of
// either picture in their rows: the mouse's leader and the controller's grip beside the name, the
// controller's leader beside the label.
constexpr float kShootNameRoom = 186.0f;
constexpr float kShootLabelRoom = 176.0f;

// Headings carry the up-right arrow and are never wrapped.
TextItem heading(StringId id, float size) {
    return makeTextItem(std::string(gArrowUpRight) + " " + getString(id), UiFontRegular, size, kPageWhite,
                        TextAlign::Left);
}

// Wrapped at the page width and drawn at the body size; font picks regular or thin.
TextItem paragraph(const std::string& text, int font) {
    return makeWrappedTextItem(text, font, kTextSize, kPageWhite, TextAlign::Left);
}

TextItem pointParagraph(StringId id) {
    return paragraph(std::string(gArrowUpRight) + " " + getString(id), UiFontRegular);
}

// A text wider than the page (an unbreakable heading) widens the whole layout.
TextBlock* layoutPage(const std::vector<TextItem>& items, float width) {
    // First laid out at the page width; a wider result is laid out again at its own width, so the
    // other paragraphs wrap to the same widened width. E.g. width 416 and a heading 450 wide give
    // a second layout at 450.
    TextBlock* block = layoutText(items, width);
    if (block->width > width) {
        const float wider = block->width;
        delete block;
        block = layoutText(items, wider);
    }
    return block;
}

std::uint8_t alphaByte(float alpha) {
    // Clamped first, so out-of-range alphas saturate; 0.5 gives 127, since 127.5 is truncated.
    return std::uint8_t(int(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
}

// A control's name over its action's label, each at the largest size up to the page's that fits its room.
void addControlPair(std::vector<ControlsPageText>& texts, const std::string& name, StringId label, Vec2 at,
                    float nameRoom, float labelRoom) {
    texts.push_back({name, UiFontRegular, sizeToFit(name.c_str(), UiFontRegular, kTextSize, nameRoom), at});
    const std::string action = getString(label);
    texts.push_back({action, UiFontThin, sizeToFit(action.c_str(), UiFontThin, kTextSize, labelRoom),
                     {at.x, at.y + kPairLabelDrop}});
}

// The texts are rebuilt each frame from the current hint texts, so they follow a change of device
// as the picture does.
void drawControlsPage(Renderer& renderer, const Rect& inner, const Color& colour) {
    const bool controller = activeControlType() == ControlType::Controller;
    const TextureRegion& picture = controller ? gHelpControllerRegion : gHelpKeyboardRegion;
    // The picture sits 16 units below the content's top.
    renderer.addQuad(picture, colour, 0, inner.x, inner.y + 16.0f, kHelpPictureWidth, kHelpPictureHeight);
    for (const ControlsPageText& t : controlsPageTexts(moveHintText(), fireHintText(), superbeamHintText(), inner.w)) {
        drawText(renderer, t.text.c_str(), t.size, t.font, colour, inner.x + t.at.x, inner.y + t.at.y);
    }
}

void drawTrinketPicture(Renderer& renderer, float x, float y) {
    const Vec2 positions[3] = {{115.0f, 50.0f}, {50.0f, 50.0f}, {180.0f, 60.0f}};
    // Equal phases make the three icons spin in step; only the first is a cube.
    const float phases[3] = {0.0f, 0.0f, 0.0f};
    const bool cubes[3] = {true, false, false};
    renderer.pushTransform();
    renderer.translate(x, y);
    drawTrinketIcons(renderer, positions, phases, cubes, 3);
    renderer.popTransform();
}

void drawMeterPicture(Renderer& renderer, float x, float y) {
    const float fill = howToPlayMeterFill(gElapsedTime);
    renderer.pushTransform();
    renderer.scale(kMeterPictureScale, kMeterPictureScale);
    // The renderer is scaled, so the position is divided by the scale to land at x, y: x = 416
    // gives bx of about 277.3, which the scale maps back to 416.
    const float bx = x / kMeterPictureScale;
    const float by = y / kMeterPictureScale;
    // A faint full-length bar (alpha 64) behind the white bar of 7 × fill cells; the last argument
    // becomes 1 only once the meter is full.
    drawCellBar(renderer, Color{255, 255, 255, 64}, 0.0f, kMeterCells, 0.0f, bx, by);
    drawCellBar(renderer, kPageWhite, 0.0f, kMeterCells * fill, fill >= 1.0f ? 1.0f : 0.0f, bx, by);
    renderer.popTransform();
}

void drawValuePicture(Renderer& renderer, float x, float y) {
    // One cube on the left, four diamonds in a 2 by 2 block on the right, and a large "=" between
    // them.
    const Vec2 positions[5] = {{48.0f, 48.0f}, {160.0f, 24.0f}, {160.0f, 72.0f}, {208.0f, 24.0f}, {208.0f, 72.0f}};
    const float phases[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    const bool cubes[5] = {true, false, false, false, false};
    renderer.pushTransform();
    renderer.translate(x, y);
    drawTrinketIcons(renderer, positions, phases, cubes, 5);
    drawText(renderer, "=", 6.0f, UiFontThin, kPageWhite, 89.0f, 22.0f);
    renderer.popTransform();
}

} // namespace

HowToPlayMenu::HowToPlayMenu() : Menu(kHowToPlayMenuId) {
    // Page 0 is the controls page, which has no text, so pageText starts null.
    pageText = buildPageText(page);
    title = pageTitle();
}

HowToPlayMenu::~HowToPlayMenu() { delete pageText; }

Vec2 HowToPlayMenu::contentSize() const {
    // E.g. a page text 420 tall gives 640 by 420; the controls page, with no text, gives 640 by
    // 360.
    const float height = pageText != nullptr ? pageText->height : 0.0f;
    return {kHowToPlayWidth, std::max(kHowToPlayMinHeight, height)};
}

void HowToPlayMenu::update(float, const MenuInput& input) {
    if (!input.select && !input.back && !input.leftClick) {
        return;
    }
    // On page 4, the last, the input closes the menu instead of turning the page.
    if (page >= kHowToPlayPageCount - 1) {
        stack->pop(true);
    } else {
        ++page;
        delete pageText;
        pageText = buildPageText(page);
        title = pageTitle();
        // The new title replaces any title image.
        titleImage = nullptr;
    }
    // The click sounds whether the page turned or the menu closed.
    playCue("menu_click");
}

void HowToPlayMenu::drawContent(Renderer& renderer, const MenuBox& box, float alpha) {
    const Rect& inner = box.inner;
    const Color colour{255, 255, 255, alphaByte(alpha)};
    // Without text only the controls page draws anything.
    if (pageText == nullptr) {
        if (page == 0) {
            drawControlsPage(renderer, inner, colour);
        }
        return;
    }
    // The marks are where layout met the mark items: two on the gameplay page, one on the trinkets
    // page.
    const std::vector<Vec2>& marks = pageText->marks;
    if (page == 1 && marks.size() >= 2) {
        // The pictures take the rightmost 224 units: inner.x + 416 when the content is 640 wide.
        const float column = inner.x + inner.w - kHowToPlayPictureColumn;
        drawTrinketPicture(renderer, column, inner.y + marks[0].y);
        drawMeterPicture(renderer, column, inner.y + marks[1].y + kMeterPictureDrop);
    } else if (page == 3 && !marks.empty()) {
        // The value picture fills the 96-unit gap the trinkets page leaves after its mark.
        drawValuePicture(renderer, inner.x + marks[0].x, inner.y + marks[0].y);
    }
    // The text is drawn after the pictures, so it lies over them.
    pageText->draw(alpha, renderer, inner.x, inner.y);
}

TextBlock* HowToPlayMenu::buildPageText(int pageNumber) const {
    switch (pageNumber) {
    case 1:
        // The gameplay text leaves room for the picture column: 640 − 224 = 416 wide.
        return buildHowToPlayGameplay(kHowToPlayWidth - kHowToPlayPictureColumn);
    case 2:
        return buildHowToPlaySuperbeam(kHowToPlayWidth);
    case 3:
        return buildHowToPlayTrinkets(kHowToPlayWidth);
    case 4:
        return buildHowToPlayModes(kHowToPlayWidth);
    default:
        return nullptr;
    }
}

std::string HowToPlayMenu::pageTitle() const { return howToPlayPageTitle(page); }

std::vector<ControlsPageText> controlsPageTexts(const std::string& move, const std::string& shoot,
                                                const std::string& superbeam, float width) {
    std::vector<ControlsPageText> texts;
    // Infinite room keeps those pairs at the page's text size.
    const float unlimited = std::numeric_limits<float>::infinity();
    addControlPair(texts, move, StrHelpMove, {kPairInset, kPairTop}, unlimited, unlimited);
    addControlPair(texts, shoot, StrHelpShoot, {kPairInset, kShootPairTop}, kShootNameRoom, kShootLabelRoom);
    // The SUPERBEAM pair ends at the right inset, m being the wider of its two texts.
    const float m = std::max(measureText(superbeam.c_str(), UiFontRegular, kTextSize),
                             measureText(getString(StrHelpSuperbeam).c_str(), UiFontThin, kTextSize));
    // E.g. width 640 and m = 150 place the pair at x = 466, its wider text ending 24 units from
    // the right.
    addControlPair(texts, superbeam, StrHelpSuperbeam, {width - m - kPairInset, kPairTop}, unlimited, unlimited);
    return texts;
}

std::string howToPlayPageTitle(int page) {
    static const StringId titles[kHowToPlayPageCount] = {StrHelpControlsTitle, StrHelpGameplayTitle,
                                                         StrHelpSuperbeamTitle, StrHelpTrinketsTitle,
                                                         StrHelpGameModesTitle};
    // Any page outside 0 to 4 has an empty title rather than reading past the table.
    if (page < 0 || page >= kHowToPlayPageCount) {
        return "";
    }
    return getString(titles[page]);
}

TextBlock* buildHowToPlayGameplay(float width) {
    // The two mark items stand just before the trinkets and SUPERBEAM headings; drawContent places
    // the trinket and meter pictures at them.
    const std::vector<TextItem> items = {
        heading(StrHelpZapBaddies, kHeadingSize),
        makeLineBreakItem(kParagraphGap),
        makeMarkItem(),
        heading(StrHelpCollectTrinkets, kHeadingSize),
        paragraph(getString(StrHelpFillMeters), UiFontRegular),
        makeLineBreakItem(kDetailGap),
        paragraph(getString(StrHelpHurry), UiFontThin),
        makeLineBreakItem(kParagraphGap),
        makeMarkItem(),
        heading(StrHelpUseSuperbeam, kHeadingSize),
        paragraph(getString(StrHelpMeterFull), UiFontRegular),
        makeLineBreakItem(kDetailGap),
        paragraph(getString(StrHelpKeepSuperbeamGoing), UiFontThin),
    };
    return layoutPage(items, width);
}

TextBlock* buildHowToPlaySuperbeam(float width) {
    struct Point {
        StringId point;
        StringId detail;
        bool hasDetail;
    };
    // Points without a detail repeat their own id in the detail slot, which hasDetail false leaves
    // unread.
    const Point points[] = {
        {StrHelpDoubleDamage, StrHelpDoubleDamage, false},
        {StrHelpKeepSuperbeamGoing2, StrHelpMultiplierTwice, true},
        {StrHelpShielded, StrHelpToughSpot, true},
        {StrHelpKeyToHighScores, StrHelpKeyToHighScores, false},
    };
    std::vector<TextItem> items;
    for (const Point& p : points) {
        items.push_back(pointParagraph(p.point));
        const std::string detail = p.hasDetail ? getString(p.detail) : "";
        // A detail whose text is empty adds no paragraph, so the point's gap follows it directly.
        if (!detail.empty()) {
            items.push_back(paragraph(detail, UiFontThin));
        }
        items.push_back(makeLineBreakItem(kParagraphGap));
    }
    return layoutPage(items, width);
}

TextBlock* buildHowToPlayTrinkets(float width) {
    // The mark stands after the first paragraph's gap, where drawContent draws the value picture.
    const std::vector<TextItem> items = {
        paragraph(getString(StrHelpCollectToFill), UiFontRegular),
        makeLineBreakItem(kParagraphGap),
        makeMarkItem(),
        makeLineBreakItem(96.0f),   // the room of the value picture
        makeLineBreakItem(kParagraphGap),
        pointParagraph(StrHelpCubeValue),
        makeLineBreakItem(kParagraphGap),
        pointParagraph(StrHelpCubesDecrease),
    };
    return layoutPage(items, width);
}

TextBlock* buildHowToPlayModes(float width) {
    const std::vector<TextItem> items = {
        heading(StrHelpWavesMode, kHeadingSize),
        paragraph(getString(StrHelpWavesModeText), UiFontRegular),
        paragraph(getString(StrHelpForAllPlayers), UiFontThin),
        makeLineBreakItem(kParagraphGap),
        heading(StrHelpEndlessMode, kHeadingSize),
        paragraph(getString(StrHelpEndlessModeText), UiFontRegular),
        paragraph(getString(StrHelpForExperts), UiFontThin),
        makeLineBreakItem(kParagraphGap),
    };
    return layoutPage(items, width);
}

void drawTrinketIcons(Renderer& renderer, const Vec2* positions, const float* phases, const bool* cubes, int count) {
    for (int i = 0; i < count; ++i) {
        // Each icon's spin runs on with the elapsed time from its phase.
        const float spin = phases[i] + gElapsedTime;
        const Vec2 at = positions[i];
        if (cubes[i]) {
            // A larger half-strength halo is drawn first, then the icon over it at full strength.
            drawCube(renderer, kTrinketHaloColors, spin, kIconShadowSize, 0.5f, at.x, at.y);
            drawCube(renderer, kTrinketColors, spin, kIconSize, 1.0f, at.x, at.y);
        } else {
            drawDiamond(renderer, kTrinketHaloColors, spin, kIconShadowSize, 0.5f, at.x, at.y);
            drawDiamond(renderer, kTrinketColors, spin, kIconSize, 1.0f, at.x, at.y);
        }
    }
}

float howToPlayMeterFill(float t) {
    // The cycle time is stretched by 1.75 and capped at 1, then eased by a sine: t = 0.9 gives
    // 0.525 and a fill of about 0.73; from about 1.71 s to 3 s it stays 1.
    const float f = std::min(1.75f * std::fmod(t, kMeterCycle) / kMeterCycle, 1.0f);
    return std::sin(f * kHalfPi);
}
