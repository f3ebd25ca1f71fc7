// The main menu: its entries and handler, and the maker's logo with its hover, caption and click.
#include "app/main_menu.h"

#include "app/credits_menu.h"
#include "app/open_url.h"
#include "app/options_menu.h"
#include "app/play_menu.h"
#include "app/sprite_sheets.h"
#include "engine/font.h"
#include "engine/input.h"
#include "engine/paths.h"
#include "engine/renderer.h"
#include "engine/tavrik_app.h"
#include "engine/window.h"
#include "game/sound_cues.h"
#include "game/trinket.h"
#include "text/format.h"
#include "text/ui_text.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kEntryTextSize = 3;
constexpr float kCaptionTextSize = 3.0f;
// While hovered, the logo is drawn at a quarter of its opacity, under the caption.
constexpr float kHoveredLogoAlpha = 0.25f;

MenuEntry button(const char* id, StringId label) {
    return makeButtonEntry(id, getString(label), kEntryTextSize);
}

// A press of the left button made on the logo in this step: where the cursor stood when the press
// came, not where a move later in the same poll took it.
bool isLogoPressed() {
    const MouseButtonReading left = mouseButtonReading(kMouseLeft);
    return left.state == ButtonPressed && isOnMakerLogo(left.pressPlace);
}

std::string makerCaption() {
    return std::string(kMakerSiteName) + " " + gArrowUpRight;
}

// Width and height (to the bounds' bottom edge) of the caption in the regular font.
Vec2 captionSize(const std::string& caption) {
    const Font& font = gUiFonts[UiFontRegular];
    if (font.stash == nullptr) {
        return {0.0f, 0.0f};
    }
    TextStyle style;
    style.size = kCaptionTextSize * kUiTextAtlasScale;
    style.align = FontAlignLeft | FontAlignTop;
    font.applyStyle(style);
    float bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    font.stash->textBounds(0.0f, 0.0f, caption.c_str(), bounds);
    // Width is the span of the bounds; height is the bottom edge itself, as the text is laid out
    // top-aligned from y = 0.
    return {(bounds[2] - bounds[0]) / kUiTextOversampling, bounds[3] / kUiTextOversampling};
}

std::uint8_t alphaByte(float alpha) {
    return std::uint8_t(int(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
}

float easeInOut(float q) {
    // Sine ease from 0 to 1: q = 0 gives 0, q = 0.5 gives 0.5, q = 1 gives 1.
    return 0.5f + 0.5f * std::sin((q - 0.5f) * kPi);
}

void drawMakerCaption(Renderer& renderer, float alpha) {
    const std::string caption = makerCaption();
    const Vec2 size = captionSize(caption);
    const Rect logo = makerLogoRect();
    // Centred on the logo's rectangle, over the faded logo.
    const float x = logo.x + logo.w / 2.0f - size.x / 2.0f;
    const float y = logo.y + logo.h / 2.0f - size.y / 2.0f;
    drawText(renderer, caption.c_str(), kCaptionTextSize, UiFontRegular, Color{255, 255, 255, alphaByte(alpha)}, x, y);
}

} // namespace

MainMenu::MainMenu(const std::vector<MenuEntry>& entries) : ListMenu(kMainMenuId, "", entries) {}

void MainMenu::update(float dt, const MenuInput& input) {
    // Read before the list updates, so the next draw shows this step's hover.
    logoHovered = isOnMakerLogo(input.cursor);
    if (isLogoPressed()) {
        // The list still gets this step's input after the page is opened.
        openUrl(makerWebPageUrl());
    }
    ListMenu::update(dt, input);
}

void MainMenu::draw(Renderer& renderer, const MenuTransition* transition) {
    // The menu draws first, so the logo and caption lie over it.
    Menu::draw(renderer, transition);
    const float alpha = mainMenuLogoAlpha(this, transition);
    drawMakerLogo(renderer, logoHovered ? alpha * kHoveredLogoAlpha : alpha);
    if (logoHovered) {
        drawMakerCaption(renderer, alpha);
    }
}

MainMenu* buildMainMenu() {
    // Spacers split Play, the middle three and Exit into groups.
    const std::vector<MenuEntry> entries = {
        button("play", StrPlay), gMenuSpacer, button("howtoplay", StrHowToPlay), button("options", StrOptions),
        button("credits", StrCredits), gMenuSpacer, button("exit", StrExit),
    };
    auto* menu = new MainMenu(entries);
    menu->titleImage = &gLogoRegion;
    // Only w and h are read, by titleSize; titleRect places the image above the frame.
    menu->titleImageRect = {0.0f, 0.0f, kTitleLogoDrawWidth, kTitleLogoDrawHeight};
    menu->callback = onMainMenuEntry;
    return menu;
}

void onMainMenuEntry(MenuStack* stack, ListMenu*, MenuEntry* entry) {
    const std::string& id = entry->id;
    if (id == "play") {
        // Each submenu is pushed animated, so the stack runs a transition from this menu to it.
        stack->push(buildPlayMenu(), true);
    } else if (id == "howtoplay") {
        stack->pushHowToPlay();
    } else if (id == "credits") {
        stack->push(makeCreditsMenu(), true);
    } else if (id == "options") {
        stack->push(buildOptionsMenu(), true);
    } else if (id == "exit") {
        // The run loop ends after this pass and shuts down in order.
        if (gApp != nullptr && gApp->window != nullptr) {
            // Only the window's close flag is set; without an app or a window, exit does nothing
            // but play the cue.
            glfwSetWindowShouldClose(gApp->window, GLFW_TRUE);
        }
    }
    // Played for every id, including one that no branch matches.
    playCue("menu_click");
}

std::string fileUrl(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    // Bytes are read unsigned, so c >> 4 and c & 15 each fall within 0 to 15 and index kHex, also
    // for bytes above 127.
    for (unsigned char c : path) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (safe) {
            url += char(c);
        } else {
            // Other bytes become %XX in upper-case hex: a space, 0x20, gives %20.
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

std::string makerWebPageUrl() {
    return fileUrl(resourceBasePath() + "/" + kMakerWebPage);
}

Rect makerLogoRect() {
    // Anchored to the bottom-right corner: with a virtual width of 1280, x is 1280 - 40 - 300 =
    // 940.
    return {float(gVirtualWidth) - kMakerLogoRightMargin - kMakerLogoWidth,
            float(gVirtualHeight) - kMakerLogoBottomMargin - kMakerLogoHeight, kMakerLogoWidth, kMakerLogoHeight};
}

bool isOnMakerLogo(Vec2 point) {
    const Rect r = makerLogoRect();
    return point.x >= r.x && point.x <= r.x + r.w && point.y >= r.y && point.y <= r.y + r.h;
}

void drawMakerLogo(Renderer& renderer, float alpha) {
    const Rect r = makerLogoRect();
    renderer.addQuad(gMakerLogoRegion, Color{255, 255, 255, alphaByte(alpha)}, 0, r.x, r.y, r.w, r.h);
}

float mainMenuLogoAlpha(const Menu* menu, const MenuTransition* transition) {
    if (transition == nullptr) {
        return 1.0f;
    }
    const float p = transition->progress;
    if (transition->from == menu) {
        // Leaving: full at p = 0, half at p = 0.25, gone from p = 0.5 on.
        return 1.0f - easeInOut(std::min(2.0f * p, 1.0f));
    }
    if (transition->to == menu) {
        // Arriving: hidden until p = 0.5, half at p = 0.75, full at p = 1.
        return p < 0.5f ? 0.0f : easeInOut((p - 0.5f) * 2.0f);
    }
    // A transition between two other menus leaves the logo at full opacity.
    return 1.0f;
}
