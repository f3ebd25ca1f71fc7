// Where every picture lies in the three sprite sheets the game cuts its regions from.
#include "tools/gfx_layout.h"

namespace {

bool isDrawnFrame(int frame) {
    // Only frames inside these four ranges are drawn; every other frame of the table gets no
    // region.
    return (frame >= kStarFramesFirst && frame <= kStarFramesLast) ||
           (frame >= kDebrisFramesFirst && frame <= kDebrisFramesLast) ||
           (frame >= kSparkleFramesFirst && frame <= kSparkleFramesLast) ||
           (frame >= kDartFramesFirst && frame <= kDartFramesLast);
}

} // namespace

std::vector<SheetRegion> allSheetRegions() {
    // The white areas are the only entries whose flag is set.
    std::vector<SheetRegion> regions = {
        {"logos.png", "title logo", kTitleLogoRect, false},
        {"logos.png", "maker logo", kMakerLogoRect, false},
        {"logos.png", "logos white area", kLogosWhiteRect, true},
        {"game.png", "grunt eye", kGruntEyeRect, false},
        {"game.png", "game white area", kGameWhiteRect, true},
        {"game.png", "diver eye", kDiverEyeRect, false},
        {"game.png", "diver blink", kDiverBlinkRect, false},
        {"help.png", "controller picture", kHelpControllerRect, false},
        {"help.png", "keyboard picture", kHelpKeyboardRect, false},
    };
    // Frames are scanned in order, so the sprite regions follow the nine fixed ones in frame
    // order.
    for (int frame = 0; frame < kSpriteFrameCount; ++frame) {
        if (isDrawnFrame(frame)) {
            // Each region is named after its frame number, such as "sprite frame 24".
            regions.push_back({"game.png", "sprite frame " + std::to_string(frame), spriteFrameRect(frame), false});
        }
    }
    return regions;
}

// Names must match the sheet names used in allSheetRegions exactly.
SheetSize sheetSize(const std::string& sheet) {
    if (sheet == "logos.png") {
        return kLogosSheet;
    }
    if (sheet == "game.png") {
        return kGameSheet;
    }
    if (sheet == "help.png") {
        return kHelpSheet;
    }
    // An unknown sheet name gives a zero size rather than failing.
    return {0, 0};
}
