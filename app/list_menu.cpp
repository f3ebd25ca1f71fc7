// List menus: entry sizes from the UI fonts, the highlight driven by keys, controller and mouse,
// choices that cycle, and the callback that decides what an entry does.
#include "app/list_menu.h"

#include "app/app_state.h"
#include "engine/font.h"
#include "engine/renderer.h"
#include "game/palette.h"
#include "game/sound_cues.h"
#include "text/rich_text.h"
#include "text/ui_text.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kEntryGap = 8.0f;          // between entries, also after a hidden one
constexpr float kListPadding = 10.0f;      // above the first entry and below the last
constexpr float kWidthPadding = 50.0f;
constexpr float kMaxContentWidth = 640.0f;
constexpr float kMinSpacerWidth = 8.0f;
constexpr float kChoiceValueGap = 32.0f;   // label to the widest value
constexpr float kHighlightRaise = 4.0f;    // the bar starts this far above the text
constexpr float kArrowRadius = 14.0f;
constexpr float kArrowDistance = 20.0f;
// The arrows' distance from the box swings between kArrowDistance and kArrowDistance plus this, at
// kArrowBreathRate radians per unit of gElapsedTime.
constexpr float kArrowBreath = 8.0f;
constexpr float kArrowBreathRate = 3.0f;

// Line height of the regular UI font at a text size, in screen units; 0 without the font.
float regularLineHeight(int textSize) {
    // Every entry's height comes from the regular font, whatever font its label is drawn in.
    const Font& font = gUiFonts[UiFontRegular];
    if (font.stash == nullptr) {
        return 0.0f;
    }
    TextStyle style;
    style.size = float(textSize) * kUiTextAtlasScale;
    style.align = FontAlignLeft | FontAlignTop;
    // The style is applied to the font's stash before the metrics are read, so the height is that
    // of this size; dividing by kUiTextOversampling brings the atlas-scaled value back to screen
    // units.
    font.applyStyle(style);
    float height = 0.0f;
    font.stash->verticalMetrics(nullptr, nullptr, &height);
    return height / kUiTextOversampling;
}

int labelFont(const MenuEntry& entry) {
    return entry.thin ? UiFontThin : UiFontRegular;
}

int wrapIndex(int index, int count) {
    // The second modulo keeps negative indices in range: wrapIndex(-1, 5) is ((-1 % 5) + 5) % 5 =
    // 4. count must be above zero, so callers test for empty lists first.
    return ((index % count) + count) % count;
}

std::uint8_t alphaByte(float alpha) {
    return std::uint8_t(int(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
}

void drawHighlightBar(Renderer& renderer, const Rect& outer, float top, float bottom, const Color& colour) {
    const float left = outer.x;
    const float right = outer.x + outer.w;
    renderer.addTriangle(colour, left, top, right, top, right, bottom);
    renderer.addTriangle(colour, left, top, right, bottom, left, bottom);
}

void drawChoiceArrows(Renderer& renderer, const Rect& outer, float centreY, const Color& colour) {
    // breath runs from 0 to 1, so d runs from 20 to 28: the two arrows drift out and back
    // together, one outside each side of the box.
    const float breath = 0.5f + 0.5f * std::sin(kArrowBreathRate * gElapsedTime);
    const float d = kArrowDistance + kArrowBreath * breath;
    drawFilledPolygon(renderer, 3, kPi, kArrowRadius, colour, outer.x - d, centreY);
    drawFilledPolygon(renderer, 3, 0.0f, kArrowRadius, colour, outer.x + outer.w + d, centreY);
}

} // namespace

MenuEntry makeButtonEntry(const std::string& id, const std::string& label, int textSize) {
    MenuEntry entry;
    entry.kind = MenuEntryButton;
    entry.id = id;
    entry.label = label;
    entry.textSize = textSize;
    return entry;
}

MenuEntry makeTextEntry(const std::string& id, const std::string& label, int textSize, bool thin) {
    MenuEntry entry;
    entry.kind = MenuEntryText;
    entry.id = id;
    entry.label = label;
    entry.textSize = textSize;
    entry.thin = thin;
    return entry;
}

MenuEntry makeChoiceEntry(const std::string& id, const std::string& label, int textSize,
                          const std::vector<std::string>& options) {
    MenuEntry entry;
    entry.kind = MenuEntryChoice;
    entry.id = id;
    entry.label = label;
    entry.textSize = textSize;
    entry.options = options;
    return entry;
}

MenuEntry makeSpacerEntry(float height) {
    MenuEntry entry;
    entry.kind = MenuEntrySpacer;
    entry.textSize = 1;
    entry.height = height;
    return entry;
}

const MenuEntry gMenuSpacer = makeSpacerEntry(4.0f);

ListMenu::ListMenu(const std::string& id, const std::string& title, const std::vector<MenuEntry>& entries)
    : Menu(id), entries(entries) {
    // title is a Menu member that Menu's constructor does not take, so it is set here.
    this->title = title;
}

int ListMenu::kind() const {
    return kMenuKindList;
}

Vec2 ListMenu::entrySize(int i) const {
    const MenuEntry& entry = entries[std::size_t(i)];
    if (entry.hidden) {
        // A hidden entry takes no room, but entryTop, entryAt and drawContent still add kEntryGap
        // after it.
        return {0.0f, 0.0f};
    }
    if (entry.kind == MenuEntrySpacer) {
        return {std::max(entry.width, kMinSpacerWidth), entry.height};
    }
    const float size = float(entry.textSize);
    const float height = regularLineHeight(entry.textSize);
    if (entry.kind != MenuEntryChoice) {
        return {measureText(entry.label.c_str(), UiFontRegular, size), height};
    }
    float widestOption = 0.0f;
    for (const std::string& option : entry.options) {
        widestOption = std::max(widestOption, measureText(option.c_str(), UiFontThin, size));
    }
    // A choice reserves room for its widest option, so cycling values never changes its width:
    // label 120, gap 32 and widest option 80 give 232.
    return {measureText(entry.label.c_str(), labelFont(entry), size) + kChoiceValueGap + widestOption, height};
}

Vec2 ListMenu::contentSize() const {
    float widest = 0.0f;
    // Padding above and below plus a gap between neighbours: three entries 30 high give 20 + 90 +
    // 2 * 8 = 126.
    float height = 2.0f * kListPadding;
    for (int i = 0; i < int(entries.size()); ++i) {
        const Vec2 size = entrySize(i);
        widest = std::max(widest, size.x);
        height += size.y;
        if (i > 0) {
            height += kEntryGap;
        }
    }
    // The width gets kWidthPadding and is capped: widest 400 gives 450, widest 700 gives 640.
    return {std::min(widest + kWidthPadding, kMaxContentWidth), height};
}

float ListMenu::entryTop(int i) const {
    // Starts from the menu's own frame and walks the same sums as entryAt and drawContent, so all
    // three agree on where each row is.
    float top = frameRect().inner.y + kListPadding;
    for (int j = 0; j < i; ++j) {
        top += entrySize(j).y + kEntryGap;
    }
    return top;
}

bool ListMenu::isSelectable(int i) const {
    if (i < 0 || i >= int(entries.size())) {
        return false;
    }
    const MenuEntry& entry = entries[std::size_t(i)];
    return !entry.hidden && (entry.kind == MenuEntryButton || entry.kind == MenuEntryChoice);
}

int ListMenu::entryAt(Vec2 point) const {
    const Rect inner = frameRect().inner;
    if (point.x < inner.x || point.x > inner.x + inner.w) {
        return -1;
    }
    float top = inner.y + kListPadding;
    for (int i = 0; i < int(entries.size()); ++i) {
        const float height = entrySize(i).y;
        // Both row edges count; the kEntryGap between rows belongs to no entry, and unselectable
        // rows are passed over while their height is still counted.
        if (isSelectable(i) && point.y >= top && point.y <= top + height) {
            return i;
        }
        top += height + kEntryGap;
    }
    return -1;
}

MenuEntry* ListMenu::findEntry(const std::string& id) {
    const int index = findEntryIndex(id);
    return index < 0 ? nullptr : &entries[std::size_t(index)];
}

int ListMenu::findEntryIndex(const std::string& id) const {
    for (int i = 0; i < int(entries.size()); ++i) {
        if (entries[std::size_t(i)].id == id) {
            return i;
        }
    }
    return -1;
}

void ListMenu::update(float, const MenuInput& input) {
    // Also keeps wrapIndex below from getting a zero count.
    if (entries.empty()) {
        return;
    }
    const int count = int(entries.size());
    const int before = selected;

    // A new menu, or one back on top, has seen no cursor yet: where the cursor rests when it first
    // looks is no move.
    if (!cursorSeen) {
        lastCursor = input.cursor;
        cursorSeen = true;
    }
    const int hovered = entryAt(input.cursor);
    // Hover selects only when the cursor moved since the last update, so a cursor at rest over a
    // row does not pull the highlight back after keys move it.
    if (hovered >= 0 && input.cursor != lastCursor) {
        selected = hovered;
    }
    lastCursor = input.cursor;

    const int verticalStep = input.down ? 1 : (input.up ? -1 : 0);
    if (verticalStep != 0) {
        // At most count steps: when no entry is selectable the loop makes one full lap and stops
        // on the index it started from.
        for (int tries = 0; tries < count; ++tries) {
            selected = wrapIndex(selected + verticalStep, count);
            if (isSelectable(selected)) {
                break;
            }
        }
    }
    // Compared with the selection at entry, before clicks are read, so only hover and key moves
    // play the cue.
    if (selected != before) {
        playCue("menu_hover");
    }

    // A click acts on its own row, wherever the highlight is: the menu opens on its row and comes
    // back to it wherever the crosshair rests, and keys move the highlight from under it.
    const int clicked = clickedEntry(input);
    if (clicked >= 0) {
        selected = clicked;
    }
    const bool activate = input.select || (input.leftClick && clicked >= 0);
    int horizontalStep = input.right ? 1 : (input.left ? -1 : 0);
    if (clicked >= 0) {
        // A click on a choice steps it, left forward and right backward, overriding any arrow keys
        // in the same step. A left click on a choice also sets activate, which presses nothing
        // because the entry is not a button.
        horizontalStep = input.rightClick ? -1 : 1;
    }

    // The input acts on the entry selected now: a choice's callback may move the selection to a
    // button, which this click or key must not press as well.
    const int target = selected;
    const bool onEntry = target >= 0 && target < count;
    const bool onChoice = onEntry && entries[std::size_t(target)].kind == MenuEntryChoice;
    const bool onButton = onEntry && entries[std::size_t(target)].kind == MenuEntryButton;
    if (horizontalStep != 0 && onChoice) {
        MenuEntry& choice = entries[std::size_t(target)];
        if (!choice.options.empty()) {
            // Wraps at both ends: with three options, index 2 stepped +1 becomes 0, and index 0
            // stepped -1 becomes 2.
            choice.option = wrapIndex(choice.option + horizontalStep, int(choice.options.size()));
        }
        // The callback runs even when the choice has no options and its value did not change.
        if (callback != nullptr) {
            callback(stack, this, &choice);
        }
    }
    if (activate) {
        if (callback != nullptr && onButton) {
            callback(stack, this, &entries[std::size_t(target)]);
        }
        // Returns before the back test, so one step never both activates and cancels.
        return;
    }
    if (input.back && !cancelId.empty() && callback != nullptr) {
        // The back input hands the callback the entry named by cancelId, as if it had been
        // activated; an id that no entry has does nothing.
        if (MenuEntry* cancel = findEntry(cancelId)) {
            callback(stack, this, cancel);
        }
    }
}

int ListMenu::clickedEntry(const MenuInput& input) const {
    if (!input.leftClick && !input.rightClick) {
        return -1;
    }
    const int pressed = entryAt(input.clickPressPlace);
    // A press and release that fall on different rows, or outside all rows, count as no click.
    if (pressed < 0 || entryAt(input.clickReleasePlace) != pressed) {
        return -1;
    }
    const bool onButton = entries[std::size_t(pressed)].kind == MenuEntryButton;
    // A right click on a button is ignored, unless the left button also clicked in this step.
    return onButton && !input.leftClick ? -1 : pressed;
}

void ListMenu::forgetCursor() {
    cursorSeen = false;
}

void ListMenu::drawContent(Renderer& renderer, const MenuBox& box, float alpha) {
    const Rect inner = frameRect().inner;
    const Color textColour{255, 255, 255, alphaByte(alpha)};
    Color barColour = kHotPink;
    barColour.a = alphaByte(alpha);
    // Rows are placed from the menu's own frame, while the bar spans the box passed in, which a
    // transition may have morphed.
    float top = inner.y + kListPadding;
    for (int i = 0; i < int(entries.size()); ++i) {
        const MenuEntry& entry = entries[std::size_t(i)];
        const float height = entrySize(i).y;
        const float entryTop = top;
        // Advanced before the hidden test, so a hidden entry still leaves its gap, matching
        // entryTop and entryAt.
        top += height + kEntryGap;
        if (entry.hidden) {
            continue;
        }
        if (i == selected) {
            drawHighlightBar(renderer, box.outer, entryTop - kHighlightRaise, entryTop + height, barColour);
            if (entry.kind == MenuEntryChoice) {
                // Middle of the raised bar: with height 30 the bar runs from entryTop - 4 to
                // entryTop + 30, and the arrows centre at entryTop + 13.
                const float centreY = entryTop - kHighlightRaise + (height + kHighlightRaise) / 2.0f;
                drawChoiceArrows(renderer, box.outer, centreY, textColour);
            }
        }
        const float size = float(entry.textSize);
        if (!entry.label.empty()) {
            drawText(renderer, entry.label.c_str(), size, labelFont(entry), textColour, inner.x, entryTop);
        }
        if (entry.kind == MenuEntryChoice && entry.option >= 0 && entry.option < int(entry.options.size())) {
            const char* value = entry.options[std::size_t(entry.option)].c_str();
            // The value is right-aligned to the inner edge of the box passed in.
            const float x = inner.x + box.inner.w - measureText(value, UiFontThin, size);
            drawText(renderer, value, size, UiFontThin, textColour, x, entryTop);
        }
    }
}

void appendWrappedText(std::vector<MenuEntry>& entries, const std::string& text, bool thin, int textSize,
                       float width) {
    const int font = thin ? UiFontThin : UiFontRegular;
    const TextItem item = makeWrappedTextItem(text, font, float(textSize), Color{255, 255, 255, 255}, TextAlign::Left);
    std::vector<TextItem> pieces;
    wrapText(item, pieces, width);
    for (const TextItem& piece : pieces) {
        // Each piece becomes a text entry with an empty id, which isSelectable never accepts.
        entries.push_back(makeTextEntry("", piece.text, textSize, thin));
    }
}
