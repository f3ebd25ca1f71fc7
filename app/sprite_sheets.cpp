// The sprite sheets and their regions; empty until the application's init cuts them and again after
// its shutdown.
#include "app/sprite_sheets.h"

#include <algorithm>
#include <iterator>

TextureRegion gLogosTexture;
TextureRegion gGameTexture;
TextureRegion gHelpTexture;

TextureRegion gLogoRegion;
TextureRegion gMakerLogoRegion;
TextureRegion gSpriteTable[kSpriteTableFrames];
TextureRegion gGruntEyeRegion;
TextureRegion gDiverRegionA;
TextureRegion gDiverRegionB;
TextureRegion gHelpControllerRegion;
TextureRegion gHelpKeyboardRegion;

void forgetSpriteSheets() {
    for (TextureRegion* region : {&gLogosTexture, &gGameTexture, &gHelpTexture, &gLogoRegion, &gMakerLogoRegion,
                                  &gGruntEyeRegion, &gDiverRegionA, &gDiverRegionB, &gHelpControllerRegion,
                                  &gHelpKeyboardRegion}) {
        *region = TextureRegion();
    }
    std::fill(std::begin(gSpriteTable), std::end(gSpriteTable), TextureRegion());
}
