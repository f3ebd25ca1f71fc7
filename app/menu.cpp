// Menus on stacks: frame and panel geometry, drawing in a transition, and the stack's ownership
// of its menus through pushes, pops and animations.
#include "app/menu.h"

#include "app/how_to_play_menu.h"
#include "app/list_menu.h"
#include "engine/font.h"
#include "engine/renderer.h"
#include "engine/window.h"
#include "text/ui_text.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFrameMargin = 24.0f;     // frame edge to content
constexpr float kPanelGap = 32.0f;        // frame to panel column, and around the column
constexpr float kPanelMargin = 16.0f;     // panel edge to panel content
constexpr float kPanelSpacing = 20.0f;    // between stacked panels
constexpr float kTitleGap = 20.0f;        // title bottom to frame top
constexpr float kTitleTextSize = 6.0f;
constexpr float kTitleSlideUnit = 24.0f;
constexpr float kFrameCut = 24.0f;
constexpr float kPanelCut = 18.0f;
constexpr float kTitleColumnExtra = 72.0f; // frame-to-column gap plus the column's own margins

// Used when the menu is on no stack.
const Color kDefaultFrameColour{0, 0, 0, 255};

Color withAlpha(Color colour, float factor) {
    // Scales the colour's own alpha: 200 at factor 0.5 gives 100.
    colour.a = std::uint8_t(int(float(colour.a) * factor));
    return colour;
}

std::uint8_t alphaByte(float alpha) {
    return std::uint8_t(int(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
}

float mix(float a, float b, float t) {
    return a + (b - a) * t;
}

Rect mixRect(const Rect& a, const Rect& b, float t) {
    return {mix(a.x, b.x, t), mix(a.y, b.y, t), mix(a.w, b.w, t), mix(a.h, b.h, t)};
}

Rect insetRect(const Rect& r, float inset) {
    // Shrinks each side by inset, so width and height each lose twice the inset.
    return {r.x + inset, r.y + inset, r.w - 2.0f * inset, r.h - 2.0f * inset};
}

// The box this menu's frame takes in the transition: its own, moved toward the other menu's.
// Against the placeholder the box stays and fadesWithContent is set instead.
MenuBox morphedBox(const Menu& menu, const MenuTransition* transition, float morph, bool* fadesWithContent) {
    const MenuBox box = menu.frameRect();
    *fadesWithContent = false;
    if (transition == nullptr || morph <= 0.0f) {
        return box;
    }
    // The menu at the other end of the transition, whichever end this one is.
    const Menu* other = transition->from == &menu ? transition->to : transition->from;
    if (other == nullptr) {
        return box;
    }
    if (other->kind() == kMenuKindGamePlaceholder) {
        *fadesWithContent = true;
        return box;
    }
    const MenuBox target = other->frameRect();
    // Linear in morph: an x of 100 moving toward 200 is at 150 when morph is 0.5.
    return {mixRect(box.outer, target.outer, morph), mixRect(box.inner, target.inner, morph)};
}

} // namespace

Menu::Menu(const std::string& id) : id(id) {}

Menu::~Menu() = default;

int Menu::kind() const {
    return kMenuKindPlain;
}

Vec2 Menu::contentSize() const {
    return {0.0f, 0.0f};
}

int Menu::panelCount() const {
    return 0;
}

float Menu::panelColumnWidth() const {
    return 0.0f;
}

float Menu::panelWidth(int) const {
    return panelColumnWidth();
}

float Menu::panelHeight(int) const {
    return 0.0f;
}

bool Menu::isPanelVisible(int) const {
    return true;
}

void Menu::update(float, const MenuInput&) {}

void Menu::drawContent(Renderer&, const MenuBox&, float) {}

void Menu::drawPanel(Renderer&, int, const MenuBox&, float) {}

bool Menu::isVisible() const {
    return true;
}

MenuBox Menu::frameRect() const {
    const Vec2 content = contentSize();
    const float frameWidth = content.x + 2.0f * kFrameMargin;
    const float frameHeight = content.y + 2.0f * kFrameMargin;
    float blockWidth = frameWidth;
    float blockHeight = frameHeight;
    const int panels = panelCount();
    if (panels > 0) {
        // With panels, the frame, a gap, the panel column and another gap are centred as one
        // block, so the frame sits left of centre.
        blockWidth = frameWidth + kPanelGap + panelColumnWidth() + kPanelGap;
        // Column height is the spacing between panels plus each panel with its margins: two panels
        // 100 and 50 high give 20 + 132 + 82 = 234.
        float column = kPanelSpacing * float(panels - 1);
        for (int i = 0; i < panels; ++i) {
            column += panelHeight(i) + 2.0f * kPanelMargin;
        }
        // The column's height less the title area above the frame, when larger than the frame:
        // column 400 and title 60 give 400 - 80 = 320.
        blockHeight = std::max(frameHeight, column - (titleSize().y + kTitleGap));
    }
    const float x = float(gVirtualWidth) / 2.0f - blockWidth / 2.0f;
    // The frame takes the block's top-left corner; its own size is unchanged.
    const float y = float(gVirtualHeight) / 2.0f - blockHeight / 2.0f;
    MenuBox box;
    box.outer = {x, y, frameWidth, frameHeight};
    box.inner = insetRect(box.outer, kFrameMargin);
    return box;
}

MenuBox Menu::panelRect(int i) const {
    const MenuBox frame = frameRect();
    float top = frame.outer.y;
    for (int j = 0; j < i; ++j) {
        // Panels stack down from the frame's top edge, right of the frame by kPanelGap.
        top += panelHeight(j) + 2.0f * kPanelMargin + kPanelSpacing;
    }
    MenuBox box;
    box.outer = {frame.outer.x + frame.outer.w + kPanelGap, top, panelWidth(i) + 2.0f * kPanelMargin,
                 panelHeight(i) + 2.0f * kPanelMargin};
    box.inner = insetRect(box.outer, kPanelMargin);
    return box;
}

Vec2 Menu::titleSize() const {
    // An image title takes the size set in titleImageRect; a text title is measured, and is (0, 0)
    // without the font.
    if (titleImage != nullptr) {
        return {titleImageRect.w, titleImageRect.h};
    }
    const Font& font = gUiFonts[UiFontRegular];
    if (font.stash == nullptr) {
        return {0.0f, 0.0f};
    }
    TextStyle style;
    style.size = kTitleTextSize * kUiTextAtlasScale;
    style.align = FontAlignLeft | FontAlignTop;
    font.applyStyle(style);
    float bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    font.stash->textBounds(0.0f, 0.0f, title.c_str(), bounds);
    return {(bounds[2] - bounds[0]) / kUiTextOversampling, bounds[3] / kUiTextOversampling};
}

Rect Menu::titleRect() const {
    const Vec2 size = titleSize();
    const MenuBox frame = frameRect();
    const float available =
        panelCount() > 0 ? panelColumnWidth() + kTitleColumnExtra + frame.inner.w : frame.inner.w;
    float x = frame.inner.x;
    if (size.x > available) {
        // A title wider than the space is centred on it and hangs over both ends: space 500 and
        // title 600 give x = inner.x - 50.
        x = frame.inner.x + available / 2.0f - size.x / 2.0f;
    }
    // The title's bottom sits kTitleGap above the frame.
    return {x, frame.outer.y - kTitleGap - size.y, size.x, size.y};
}

void Menu::draw(Renderer& renderer, const MenuTransition* transition) {
    if (kind() == kMenuKindGamePlaceholder) {
        // The placeholder draws nothing, not even a frame.
        return;
    }
    const MenuLook look = menuTransitionLook(this, transition);
    const Color frameColour = stack != nullptr ? stack->frameColour : kDefaultFrameColour;
    bool fadesWithContent = false;
    const MenuBox box = morphedBox(*this, transition, look.morph, &fadesWithContent);
    // Against the placeholder the frame fades with the content; otherwise it keeps its colour's
    // alpha while shown.
    const float frameAlpha = fadesWithContent ? look.contentAlpha : 1.0f;
    if (look.showFrame) {
        const Color c = withAlpha(frameColour, frameAlpha);
        drawCutCornerBox(true, c, c, box.outer, renderer, kFrameCut);
    }
    if (look.panelAlpha > 0.0f) {
        const Color c = withAlpha(frameColour, look.panelAlpha);
        for (int i = 0; i < panelCount(); ++i) {
            if (!isPanelVisible(i)) {
                continue;
            }
            const MenuBox panel = panelRect(i);
            drawCutCornerBox(true, c, c, panel.outer, renderer, kPanelCut);
            // Panels stay at their own place, unmorphed, and hidden panels draw neither box nor
            // contents.
            drawPanel(renderer, i, panel, look.panelAlpha);
        }
    }
    if (look.titleAlpha > 0.0f) {
        const Rect place = titleRect();
        // The slide is rounded to whole screen units: a titleSlide of 0.5 shifts the title by 12.
        const float x = place.x + std::round(look.titleSlide * kTitleSlideUnit);
        const Color colour{255, 255, 255, alphaByte(look.titleAlpha)};
        if (titleImage != nullptr) {
            renderer.addQuad(*titleImage, colour, 0, x, place.y, place.w, place.h);
        } else {
            drawText(renderer, title.c_str(), kTitleTextSize, UiFontRegular, colour, x, place.y);
        }
    }
    if (look.contentAlpha > 0.0f) {
        // Content is drawn in the morphed box.
        drawContent(renderer, box, look.contentAlpha);
    }
}

GamePlaceholderMenu::GamePlaceholderMenu() : Menu(kGamePlaceholderMenuId) {}

int GamePlaceholderMenu::kind() const {
    return kMenuKindGamePlaceholder;
}

bool GamePlaceholderMenu::isVisible() const {
    return false;
}

MenuStack::MenuStack(Menu* root) {
    // The root enters with no transition.
    push(root, false);
}

MenuStack::~MenuStack() {
    clear();
}

void MenuStack::push(Menu* menu, bool animate) {
    if (menu == nullptr) {
        return;
    }
    // Set for every pushed menu, animated or not, so draw finds the stack's frame colour.
    menu->stack = this;
    if (animate && !menus.empty()) {
        // Finishing a running transition first frees any menu it was to delete and keeps at most
        // one transition.
        endTransition();
        // The covered menu stays on the stack, so the transition must not delete it.
        startTransition(menus.back(), menu, false);
    }
    menus.push_back(menu);
}

void MenuStack::pop(bool animate) {
    if (menus.empty()) {
        return;
    }
    endTransition();
    Menu* leaving = menus.back();
    menus.pop_back();
    // What the menu now on top saw of the pointer while covered (aimed through a game, say) was not
    // meant for it: a list menu takes the cursor afresh, as a new one does.
    if (!menus.empty() && menus.back()->kind() == kMenuKindList) {
        static_cast<ListMenu*>(menus.back())->forgetCursor();
    }
    if (animate && !menus.empty()) {
        // The transition now owns the leaving menu and deletes it when it ends; with no menu left,
        // the leaving one is deleted at once even if animated.
        startTransition(leaving, menus.back(), true);
    } else {
        delete leaving;
    }
}

void MenuStack::popTo(const std::string& id, bool animate) {
    if (menus.empty() || menus.back()->id == id) {
        return;
    }
    int target = -1;
    // Searched from just below the top downward, so the nearest match wins.
    for (int i = int(menus.size()) - 2; i >= 0; --i) {
        if (menus[std::size_t(i)]->id == id) {
            target = i;
            break;
        }
    }
    if (target < 0) {
        return;
    }
    endTransition();
    const std::size_t first = std::size_t(target) + 1;
    const std::size_t last = menus.size() - 1;
    // Menus between the target and the top are deleted; the top is kept so pop can animate from
    // it: [A, B, C, D] to A deletes B and C, leaves [A, D], then pops D.
    for (std::size_t i = first; i < last; ++i) {
        delete menus[i];
    }
    menus.erase(menus.begin() + std::ptrdiff_t(first), menus.begin() + std::ptrdiff_t(last));
    pop(animate);
}

Menu* MenuStack::find(const std::string& id) const {
    for (Menu* menu : menus) {
        // Bottom of the stack first.
        if (menu->id == id) {
            return menu;
        }
    }
    return nullptr;
}

Menu* MenuStack::top() const {
    return menus.empty() ? nullptr : menus.back();
}

void MenuStack::update(float dt, const MenuInput& input) {
    if (transition != nullptr) {
        elapsed += dt;
        // While a transition runs, no menu gets input. Duration 0.4 with elapsed 0.1 gives
        // progress 0.25; once elapsed passes the duration the transition ends, and the next update
        // reaches the top menu.
        if (elapsed > duration) {
            endTransition();
        } else {
            transition->progress = duration > 0.0f ? elapsed / duration : 1.0f;
        }
        return;
    }
    if (Menu* menu = top()) {
        menu->update(dt, input);
    }
}

void MenuStack::draw(Renderer& renderer) {
    if (transition != nullptr) {
        // The arriving menu is drawn over the leaving one.
        transition->from->draw(renderer, transition);
        transition->to->draw(renderer, transition);
        return;
    }
    if (Menu* menu = top()) {
        menu->draw(renderer, nullptr);
    }
}

void MenuStack::clear() {
    while (!menus.empty()) {
        // Menus go top first; a menu that a pop handed to the transition is no longer in menus,
        // and endTransition below frees it.
        delete menus.back();
        menus.pop_back();
    }
    endTransition();
    // Swapping with an empty vector also releases the storage.
    std::vector<Menu*>().swap(menus);
}

void MenuStack::pushHowToPlay() {
    push(new HowToPlayMenu(), true);
}

void MenuStack::startTransition(Menu* from, Menu* to, bool deleteFrom) {
    transition = new MenuTransition{from, to, deleteFrom, 0.0f};
    elapsed = 0.0f;
    duration = transitionDuration(*transition);
}

void MenuStack::endTransition() {
    if (transition == nullptr) {
        return;
    }
    if (transition->deleteFrom) {
        // Only a pop's transition deletes its from menu; a push's from menu stays on the stack.
        delete transition->from;
    }
    delete transition;
    transition = nullptr;
}
