// Where every picture lies in the three sprite sheets the game cuts its regions from.
#pragma once

#include <string>
#include <vector>

struct SheetSize {
    int width;
    int height;
};

constexpr SheetSize kLogosSheet{1024, 512};
constexpr SheetSize kGameSheet{256, 256};
constexpr SheetSize kHelpSheet{1024, 1024};

// A pixel rectangle of one sheet.
struct SheetRect {
    int x;
    int y;
    int w;
    int h;
};

constexpr SheetRect kTitleLogoRect{4, 4, 816, 276};
constexpr SheetRect kMakerLogoRect{4, 292, 450, 138};
constexpr SheetRect kLogosWhiteRect{472, 292, 16, 16};

constexpr SheetRect kGruntEyeRect{4, 4, 32, 16};
constexpr SheetRect kGameWhiteRect{40, 4, 16, 16};
constexpr SheetRect kDiverEyeRect{4, 40, 20, 12};
constexpr SheetRect kDiverBlinkRect{40, 40, 20, 12};

constexpr SheetRect kHelpControllerRect{0, 0, 960, 512};
constexpr SheetRect kHelpKeyboardRect{0, 512, 960, 512};

// The sprite table: 8 x 8 frames of 16 x 16 texels in row order.
constexpr int kSpriteFrameSize = 16;
constexpr int kSpriteFrameCount = 64;
constexpr SheetRect spriteFrameRect(int frame) {
    return {4 + kSpriteFrameSize * (frame % 8), 76 + kSpriteFrameSize * (frame / 8), kSpriteFrameSize,
            kSpriteFrameSize};
}

// Frames the game draws: stars, debris, sparkles (the last three along the beam) and dart-trail blobs.
constexpr int kStarFramesFirst = 8;
constexpr int kStarFramesLast = 15;
constexpr int kDebrisFramesFirst = 16;
constexpr int kDebrisFramesLast = 18;
constexpr int kSparkleFramesFirst = 24;
constexpr int kSparkleFramesLast = 29;
constexpr int kDartFramesFirst = 40;
constexpr int kDartFramesLast = 42;

// A named region with the sheet file it lies in.
struct SheetRegion {
    std::string sheet;
    std::string name;
    SheetRect rect;
    bool solidWhite; // a white area that untextured shapes sample
};

// Every region the game cuts or samples, the drawn sprite-table frames included.
std::vector<SheetRegion> allSheetRegions();
// The size of the named sheet ("logos.png", "game.png", "help.png"); zero for any other name.
SheetSize sheetSize(const std::string& sheet);
