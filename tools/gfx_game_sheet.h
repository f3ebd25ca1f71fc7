// The game sheet: enemy eyes, a white area and the sprite table of stars, debris, sparkles and blobs.
#pragma once

#include "tools/raster.h"

Canvas drawGameSheet();
