// PNG images from resource packs as OpenGL textures, and the regions cut out of them.
#pragma once

#include "engine/renderer.h"

#include <cstddef>
#include <string>

class Resource;
class ResourcePack;

// Largest width or height of an image the decoder accepts; larger ones are rejected before any
// pixel memory is allocated.
constexpr int kMaxTextureSide = 8192;

// The whole-texture region of the PNG image fileName in pack, or the empty region when the pack
// is null, the file is missing or the image cannot be decoded. smooth picks linear filtering,
// otherwise nearest-neighbour. Needs a current GL context.
TextureRegion loadTexture(ResourcePack* pack, bool smooth, const std::string& fileName);

// Uploads width x height RGBA pixels (rows top to bottom, packed) as a new texture and returns
// its whole-texture region. The region it points to as owner lives until the process ends.
TextureRegion createTexture(const unsigned char* pixels, int width, int height, bool smooth);

// Decodes an RGB or RGBA (after expansion) PNG into one malloc'd block of RGBA rows, top to
// bottom, which the caller frees. Grey images, broken data and images wider or higher than
// kMaxTextureSide give false and allocate nothing.
bool decodePng(Resource* resource, int* width, int* height, unsigned char** pixels);

// The PNG decoder's read function: fills data from the Resource given as the decoder's I/O
// pointer, raising a decoder error when the file ends early.
struct png_struct_def;
void pngReadCallback(png_struct_def* png, unsigned char* data, std::size_t length);

// The pixel rectangle (x, y, w, h) of a whole texture as a region of it. Cut from the empty
// region it is an empty region of size w x h with coordinates (0, 0)-(1, 1).
TextureRegion cutRegion(const TextureRegion& texture, float x, float y, float w, float h);

// A white area of a sheet for untextured shapes: the cut region with each edge pulled in by a
// tenth of its coordinate size, so linear filtering never reaches the neighbouring texels.
TextureRegion cutWhiteRegion(const TextureRegion& texture, float x, float y, float w, float h);
