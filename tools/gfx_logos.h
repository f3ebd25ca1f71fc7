// The logo sheet: the title wordmark, the maker's logo and a white area.
#pragma once

#include "tools/raster.h"

Canvas drawLogosSheet();
