// A bounds check of TrueType data before the parser, which trusts its offsets, reads it.
#pragma once

#include <cstddef>

// True when the table directory and every table lie inside the data, the tables the parser
// reads fixed fields from are long enough for them, and the glyph locations stay inside the
// glyph table. The first font of a collection is the one checked.
bool isTrueTypeDataInBounds(const unsigned char* data, std::size_t size);
