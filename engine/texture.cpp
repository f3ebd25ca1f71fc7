// PNG decoding with libpng, texture upload and region cutting.
#include "engine/texture.h"

#include "engine/log.h"
#include "engine/resource_pack.h"

#include <GL/gl.h>
#include <png.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>

namespace {

// Whole-texture regions live here for the life of the process, so the owner pointer of every
// copy handed out stays valid.
std::deque<TextureRegion>& wholeTextures() {
    // A deque keeps earlier elements in place as new ones are added, so each region's pointer to
    // itself stays valid.
    static std::deque<TextureRegion> textures;
    return textures;
}

// A broken image is an ordinary outcome (the empty region), not something to print.
void quietPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Warnings are ignored entirely; errors go through quietPngError, which jumps back into decodePng.
void quietPngWarning(png_structp, png_const_charp) {}

// Copies the decoded rows into one block of RGBA rows, widening RGB with opaque alpha.
unsigned char* packRgbaRows(png_bytepp rows, size_t width, size_t height, bool hasAlpha) {
    // Four bytes per pixel: with both sides capped at 8192, at most 268,435,456 bytes.
    unsigned char* pixels = static_cast<unsigned char*>(malloc(width * height * 4));
    if (pixels == nullptr) {
        return nullptr;
    }
    for (size_t y = 0; y < height; ++y) {
        unsigned char* out = pixels + y * width * 4;
        const unsigned char* in = rows[y];
        if (hasAlpha) {
            // After PNG_TRANSFORM_STRIP_16 every channel is one byte, so an RGBA row already
            // matches the output layout.
            memcpy(out, in, width * 4);
            continue;
        }
        // Each RGB row is widened from 3 to 4 bytes per pixel.
        for (size_t x = 0; x < width; ++x) {
            out[x * 4 + 0] = in[x * 3 + 0];
            out[x * 4 + 1] = in[x * 3 + 1];
            out[x * 4 + 2] = in[x * 3 + 2];
            out[x * 4 + 3] = 255;
        }
    }
    return pixels;
}

} // namespace

void pngReadCallback(png_struct_def* png, unsigned char* data, std::size_t length) {
    Resource* resource = static_cast<Resource*>(png_get_io_ptr(png));
    while (length > 0) {
        // Resource::read takes an int count, so longer requests are read in INT_MAX pieces.
        const int chunk = length > INT_MAX ? INT_MAX : static_cast<int>(length);
        const int got = resource->read(data, 1, chunk);
        if (got != chunk) {
            // png_error ends in quietPngError's longjmp, so control never comes back here.
            png_error(png, "file ends early");
        }
        data += got;
        length -= static_cast<size_t>(got);
    }
}

bool decodePng(Resource* resource, int* width, int* height, unsigned char** pixels) {
    if (resource == nullptr || width == nullptr || height == nullptr || pixels == nullptr) {
        return false;
    }
    // The quiet handlers make a broken image produce false instead of printed libpng messages.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietPngError, quietPngWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Every libpng error after this point lands here, with both structs freed and no pixel block
    // allocated yet.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, resource, pngReadCallback);
    // Rejects absurd header sizes before libpng allocates a row for them.
    png_set_user_limits(png, kMaxTextureSide, kMaxTextureSide);
    // EXPAND turns palette images into RGB, or RGBA with a transparency chunk, and widens low-bit
    // grey; STRIP_16 brings 16-bit samples down to 8 bits.
    png_read_png(png, info, PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_EXPAND, nullptr);

    const int colourType = png_get_color_type(png, info);
    const size_t imageWidth = png_get_image_width(png, info);
    const size_t imageHeight = png_get_image_height(png, info);
    unsigned char* block = nullptr;
    // Grey and grey-alpha images remain after the transforms and are refused here, leaving block
    // null.
    if ((colourType == PNG_COLOR_TYPE_RGB || colourType == PNG_COLOR_TYPE_RGBA) && imageWidth > 0 && imageHeight > 0) {
        block = packRgbaRows(png_get_rows(png, info), imageWidth, imageHeight, colourType == PNG_COLOR_TYPE_RGBA);
    }
    // The rows belong to the read struct and are freed with it, which is why they were copied
    // first.
    png_destroy_read_struct(&png, &info, nullptr);
    if (block == nullptr) {
        return false;
    }
    *width = static_cast<int>(imageWidth);
    *height = static_cast<int>(imageHeight);
    *pixels = block;
    return true;
}

// Bad input returns the empty region without touching GL.
TextureRegion createTexture(const unsigned char* pixels, int width, int height, bool smooth) {
    if (pixels == nullptr || width <= 0 || height <= 0) {
        return TextureRegion{};
    }
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // The draw batch binds what it draws; leave whatever it had bound in place.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));

    // The returned copy's texture pointer refers to this deque element, not to the copy.
    TextureRegion& whole = wholeTextures().emplace_back();
    whole.width = static_cast<float>(width);
    whole.height = static_cast<float>(height);
    whole.texture = &whole;
    whole.glTexture = name;
    return whole;
}

TextureRegion loadTexture(ResourcePack* pack, bool smooth, const std::string& fileName) {
    // A null pack is treated like a missing file.
    Resource* resource = pack == nullptr ? nullptr : pack->open(fileName);
    if (resource == nullptr) {
        logMessage("Could not load texture: %s", fileName.c_str());
        return TextureRegion{};
    }
    int width = 0;
    int height = 0;
    unsigned char* pixels = nullptr;
    const bool decoded = decodePng(resource, &width, &height, &pixels);
    // The resource is released whether or not decoding worked.
    resource->close();
    delete resource;
    if (!decoded) {
        logMessage("Could not load texture: %s", fileName.c_str());
        return TextureRegion{};
    }
    const TextureRegion region = createTexture(pixels, width, height, smooth);
    // glTexImage2D has already copied the pixels, so the block can go.
    free(pixels);
    return region;
}

TextureRegion cutRegion(const TextureRegion& texture, float x, float y, float w, float h) {
    TextureRegion region;
    region.width = w;
    region.height = h;
    // A missing image has no size to divide by: its sprites draw untextured at their size.
    if (texture.glTexture == 0 || texture.width <= 0.0f || texture.height <= 0.0f) {
        return region;
    }
    // Every cut shares the whole texture's owner pointer and GL name.
    region.texture = texture.texture;
    region.glTexture = texture.glTexture;
    // On a 256 × 128 texture, cutting (64, 32, 32, 32) gives s 0.25–0.375 and t 0.25–0.5.
    region.s0 = x / texture.width;
    region.t0 = y / texture.height;
    region.s1 = (x + w) / texture.width;
    region.t1 = (y + h) / texture.height;
    return region;
}

TextureRegion cutWhiteRegion(const TextureRegion& texture, float x, float y, float w, float h) {
    TextureRegion region = cutRegion(texture, x, y, w, h);
    // Cutting (0, 0, 10, 10) from a 256-wide sheet spans s 0–0.0390625; a tenth of that is 1/256,
    // one texel pulled in from each side.
    const float insetS = (region.s1 - region.s0) * 0.1f;
    const float insetT = (region.t1 - region.t0) * 0.1f;
    region.s0 += insetS;
    region.s1 -= insetS;
    region.t0 += insetT;
    region.t1 -= insetT;
    return region;
}
