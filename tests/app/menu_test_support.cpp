// The probe menu and the UI-font screen of the menu tests.
#include "menu_test_support.h"

#include "engine/font.h"
#include "engine/window.h"
#include "text/ui_text.h"

// Raised by each ProbeMenu constructor and lowered by its destructor. A test that pushes probes
// and then destroys the stack can expect zero here once every probe has been deleted.
int gLiveProbeMenus = 0;
// Each destroyed probe appends its id here. Two probes deleted top first would give, for example,
// {"b", "a"}.
std::vector<std::string> gDeletedProbeMenus;

ProbeMenu::ProbeMenu(const std::string& id, Vec2 content) : Menu(id), content(content) {
    ++gLiveProbeMenus;
}

ProbeMenu::~ProbeMenu() {
    --gLiveProbeMenus;
    gDeletedProbeMenus.push_back(id);
}

void ProbeMenu::update(float, const MenuInput&) {
    ++updates;
}

void ProbeMenu::drawContent(Renderer&, const MenuBox& box, float alpha) {
    ++contentDraws;
    lastContentBox = box;
    lastContentAlpha = alpha;
}

void ProbeMenu::drawPanel(Renderer&, int i, const MenuBox&, float) {
    drawnPanels.push_back(i);
}

// Only the globals are reset. Probes still alive are not counted again, so call this before
// creating any probe.
void resetMenuTestScreen() {
    gVirtualWidth = 1280;
    gVirtualHeight = 720;
    gVirtualScale = 1.0f;
    gLiveProbeMenus = 0;
    gDeletedProbeMenus.clear();
}

UiFontScreen::UiFontScreen() {
    resetMenuTestScreen();
    // If there is no GL context, or either font file cannot be copied into the pack directory, the
    // constructor returns early. fontsLoaded keeps its false default, so ok() reports the screen
    // unusable.
    if (!gl.ok() || !fonts.addCopy(kDejaVuSansLightPath, "0Arame-Thin.ttf") ||
        !fonts.addCopy(kDejaVuSansPath, "0Arame-Regular.ttf")) {
        return;
    }
    gUiFonts[UiFontThin] = Font(&pack, "0Arame-Thin.ttf", "", &renderer, 0);
    gUiFonts[UiFontRegular] = Font(&pack, "0Arame-Regular.ttf", "", &renderer, 0);
    // A Font whose load failed has a negative fontId, so both must be non-negative for ok() to
    // pass.
    fontsLoaded = gUiFonts[UiFontThin].fontId >= 0 && gUiFonts[UiFontRegular].fontId >= 0;
}

UiFontScreen::~UiFontScreen() {
    // The global fonts hold pointers to this object's pack and renderer. They are put back to
    // default Fonts before the pack closes, so no later test reaches a destroyed pack through
    // them.
    deleteFontStashes();
    gUiFonts[UiFontThin] = Font();
    gUiFonts[UiFontRegular] = Font();
    pack.close();
}
