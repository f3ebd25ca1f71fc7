// The sprite sheets and their regions; empty until the application's init cuts them.
#include "app/sprite_sheets.h"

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
