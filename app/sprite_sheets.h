// The three sprite sheets and the regions cut from them at start-up, read by effects,
// enemies, starfields and menus.
#pragma once

#include "engine/renderer.h"

constexpr int kSpriteTableFrames = 64;

extern TextureRegion gLogosTexture;
extern TextureRegion gGameTexture;
extern TextureRegion gHelpTexture;

extern TextureRegion gLogoRegion;
extern TextureRegion gMakerLogoRegion;
extern TextureRegion gSpriteTable[kSpriteTableFrames];   // 8 x 8 frames of 16 x 16 from "game.png"
extern TextureRegion gGruntEyeRegion;
extern TextureRegion gDiverRegionA;
extern TextureRegion gDiverRegionB;
extern TextureRegion gHelpControllerRegion;
extern TextureRegion gHelpKeyboardRegion;

// Every sheet and region empty again, as before the application's init cut them.
void forgetSpriteSheets();
