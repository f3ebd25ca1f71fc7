// Puts the sprite sheets and the regions cut from them back as they were, for tests of programs that
// link the application: a test that loads the sheets leaves no region of its dead textures behind.
#pragma once

#include "app/sprite_sheets.h"

#include <algorithm>
#include <iterator>

class SpriteSheetsGuard {
public:
    SpriteSheetsGuard()
        : logos(gLogosTexture), game(gGameTexture), help(gHelpTexture), logo(gLogoRegion),
          makerLogo(gMakerLogoRegion), gruntEye(gGruntEyeRegion), diverA(gDiverRegionA), diverB(gDiverRegionB),
          helpController(gHelpControllerRegion), helpKeyboard(gHelpKeyboardRegion) {
        std::copy(std::begin(gSpriteTable), std::end(gSpriteTable), std::begin(table));
    }
    ~SpriteSheetsGuard() {
        gLogosTexture = logos;
        gGameTexture = game;
        gHelpTexture = help;
        gLogoRegion = logo;
        gMakerLogoRegion = makerLogo;
        gGruntEyeRegion = gruntEye;
        gDiverRegionA = diverA;
        gDiverRegionB = diverB;
        gHelpControllerRegion = helpController;
        gHelpKeyboardRegion = helpKeyboard;
        std::copy(std::begin(table), std::end(table), std::begin(gSpriteTable));
    }
    SpriteSheetsGuard(const SpriteSheetsGuard&) = delete;
    SpriteSheetsGuard& operator=(const SpriteSheetsGuard&) = delete;

private:
    TextureRegion logos;
    TextureRegion game;
    TextureRegion help;
    TextureRegion logo;
    TextureRegion makerLogo;
    TextureRegion gruntEye;
    TextureRegion diverA;
    TextureRegion diverB;
    TextureRegion helpController;
    TextureRegion helpKeyboard;
    TextureRegion table[kSpriteTableFrames];
};
