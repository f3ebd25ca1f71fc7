// The how-to-play pages: the controls picture of the device in effect, then four pages of text
// (gameplay, SUPERBEAM, trinkets, game modes), two with small animated pictures beside the text.
#pragma once

#include "app/menu.h"
#include "engine/types.h"

#include <string>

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
