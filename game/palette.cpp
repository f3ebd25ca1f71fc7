// The mixed palette entries, computed once at start-up with the engine's colour mix.
#include "game/palette.h"

#include "engine/geometry.h"

const Color kNavy = lerpColor(kRoyalBlue, 0.4f, kBlack);
const Color kSlate = lerpColor(kPaleBlue, 0.5f, kBlack);
const Color kIceBlueDark = lerpColor(kIceBlue, 0.2f, kBlack);
const Color kCeruleanDark = lerpColor(kCerulean, 0.25f, kBlack);
const Color kFireRamp[4] = {
    lerpColor(kOrangeRed, 0.3f, kDarkYellow),
    lerpColor(kOrangeRed, 0.4f, kDarkYellow),
    lerpColor(kOrangeRed, 0.5f, kDarkYellow),
    lerpColor(kOrangeRed, 0.6f, kDarkYellow),
};
