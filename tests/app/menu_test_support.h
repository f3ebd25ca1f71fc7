// Shared by the menu tests: a probe menu that counts its instances, and the UI fonts on a real
// GL context for tests that measure and draw text.
#pragma once

#include "app/list_menu.h"
#include "app/menu.h"
#include "engine/renderer.h"
#include "engine/resource_pack.h"
#include "support/gl_context.h"
#include "support/temp_font_pack.h"

#include <string>
#include <vector>

// Menus alive and the ids of deleted ones, in order of deletion.
extern int gLiveProbeMenus;
extern std::vector<std::string> gDeletedProbeMenus;

// A plain menu of a chosen content size and panel column that records what the stack does to it.
class ProbeMenu : public Menu {
public:
    explicit ProbeMenu(const std::string& id, Vec2 content = {200.0f, 100.0f});
    ~ProbeMenu() override;

    Vec2 contentSize() const override { return content; }
    int panelCount() const override { return int(panelHeights.size()); }
    float panelColumnWidth() const override { return columnWidth; }
    float panelHeight(int i) const override { return panelHeights[std::size_t(i)]; }
    bool isPanelVisible(int i) const override { return i != hiddenPanel; }
    void update(float dt, const MenuInput& input) override;
    void drawContent(Renderer& renderer, const MenuBox& box, float alpha) override;
    void drawPanel(Renderer& renderer, int i, const MenuBox& box, float alpha) override;

    Vec2 content;
    std::vector<float> panelHeights;
    float columnWidth = 0.0f;
    int hiddenPanel = -1;
    std::vector<int> drawnPanels;
    int updates = 0;
    int contentDraws = 0;
    MenuBox lastContentBox;
    float lastContentAlpha = -1.0f;
};

// Sets the virtual screen to 1280 by 720 and forgets the probe records.
void resetMenuTestScreen();

// The two UI fonts (DejaVu copies) on a hidden 1280 x 720 window, with a renderer.
class UiFontScreen {
public:
    UiFontScreen();
    ~UiFontScreen();
    bool ok() const { return fontsLoaded; }

    GlTestContext gl{1280, 720};
    Renderer renderer{6000};
    TempFontPack fonts;
    FileResourcePack pack{fonts.directory};
    bool fontsLoaded = false;
};
