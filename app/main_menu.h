// The main menu: the title logo over Play, How to Play, Options, Credits and Exit, and the maker's
// logo in the bottom-right corner that opens the maker's web page.
#pragma once

#include "app/list_menu.h"
#include "engine/types.h"

#include <string>

// The maker's page ships beside the executable, so the logo opens it without a network.
inline constexpr const char* kMakerWebPage = "data/about/index.html";
inline constexpr const char* kMakerSiteName = "Lumenfold";

// The title logo is drawn at 0.7 of its texel size shown at 2/3 (816 x 276 texels).
constexpr float kTitleLogoDrawWidth = 816.0f / 1.5f * 0.7f;
constexpr float kTitleLogoDrawHeight = 276.0f / 1.5f * 0.7f;
// The maker's logo: 450 x 138 texels shown at 2/3, kept this far inside the right and bottom borders.
constexpr float kMakerLogoWidth = 300.0f;
constexpr float kMakerLogoHeight = 92.0f;
constexpr float kMakerLogoRightMargin = 40.0f;
constexpr float kMakerLogoBottomMargin = 22.0f;

class MainMenu : public ListMenu {
public:
    explicit MainMenu(const std::vector<MenuEntry>& entries);

    // Hover and click of the maker's logo, then the list.
    void update(float dt, const MenuInput& input) override;
    // The framed list with its title logo, then the maker's logo and, while hovered, its caption.
    void draw(Renderer& renderer, const MenuTransition* transition) override;

    bool logoHovered = false;   // the cursor lay over the maker's logo at the last update
};

// The main menu as the application's init places it at the bottom of the front-end stack.
MainMenu* buildMainMenu();
// The handler of the main menu's entries.
void onMainMenuEntry(MenuStack* stack, ListMenu* menu, MenuEntry* entry);
// The file:// address of the maker's page beside the executable, bytes outside the safe set
// percent-encoded.
std::string makerWebPageUrl();
// "file://" and the absolute path, percent-encoded.
std::string fileUrl(const std::string& path);
// Where the maker's logo stands on the virtual screen.
Rect makerLogoRect();
// Edges count as inside.
bool isOnMakerLogo(Vec2 point);
// The maker's logo in its rectangle, white at the given opacity (0 to 1).
void drawMakerLogo(Renderer& renderer, float alpha);
// The logo's opacity in the transition being drawn: it fades out in the first half when a submenu
// comes in, and back in during the second half of the way back.
float mainMenuLogoAlpha(const Menu* menu, const MenuTransition* transition);
