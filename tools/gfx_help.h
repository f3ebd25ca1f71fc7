// The how-to-play sheet: line drawings of a controller and of a keyboard with a mouse.
#pragma once

#include "tools/raster.h"

Canvas drawHelpSheet();
