// The how-to-play pages: the controls picture of the device in effect, then four pages of text
// (gameplay, SUPERBEAM, trinkets, game modes), two with small animated pictures beside the text.
#pragma once

#include "app/menu.h"
#include "engine/types.h"

#include <string>
#include <vector>

struct TextBlock;

constexpr int kHowToPlayPageCount = 5;
constexpr float kHowToPlayWidth = 640.0f;
constexpr float kHowToPlayMinHeight = 360.0f;
constexpr float kHowToPlayPictureColumn = 224.0f;   // gameplay page: pictures right of the text

class HowToPlayMenu : public Menu {
public:
    HowToPlayMenu();
    // Deletes the page text.
    ~HowToPlayMenu() override;

    // 640 wide; as tall as the page text, at least 360.
    Vec2 contentSize() const override;
    // Any confirming or back input turns the page; the one on the last page closes the menu.
    void update(float dt, const MenuInput& input) override;
    // The page's picture (or the controls picture on the first page), then its text.
    void drawContent(Renderer& renderer, const MenuBox& box, float alpha) override;

    // The laid-out text of a page; null for the controls page and any unknown page.
    TextBlock* buildPageText(int pageNumber) const;
    std::string pageTitle() const;

    int page = 0;
    TextBlock* pageText = nullptr;   // owned
};

// One text of the controls page at the size it is drawn, its top-left corner relative to the content.
struct ControlsPageText {
    std::string text;
    int font = 0;
    float size = 0.0f;
    Vec2 at;
};

// The controls page's three pairs, each control's name with its action's label 24 units below, on a
// content width wide. The bottom-left pair stands beside the picture's lines: a text of it too wide
// to end 16 units before them is drawn smaller.
std::vector<ControlsPageText> controlsPageTexts(const std::string& move, const std::string& shoot,
                                                const std::string& superbeam, float width);

// "Controls", "Gameplay", "SUPERBEAM", "Trinkets", "Game Modes"; empty for any other page.
std::string howToPlayPageTitle(int page);

// The page texts laid out at most width wide, or as wide as their widest heading. The caller owns them.
TextBlock* buildHowToPlayGameplay(float width);
TextBlock* buildHowToPlaySuperbeam(float width);
TextBlock* buildHowToPlayTrinkets(float width);
TextBlock* buildHowToPlayModes(float width);

// Spinning trinkets as in play: a cube where cubes[i] is set, else a diamond, each with its halo.
void drawTrinketIcons(Renderer& renderer, const Vec2* positions, const float* phases, const bool* cubes, int count);
// The gameplay page's meter picture at t seconds: 0 to 1, filling in about 1.71 s, full until 3 s.
float howToPlayMeterFill(float t);
