// Writes RGBA pictures as PNG files, byte for byte the same on every run.
#include "tools/png_file.h"

#include <png.h>

#include <cstdio>

namespace {

// libpng reports errors through a longjmp; the handler only has to leave the writer.
void onPngError(png_structp png, png_const_charp message) {
    // png_longjmp returns control to the setjmp in writeRows, which frees the write structs and
    // returns false; the handler must not return normally.
    std::fprintf(stderr, "png: %s\n", message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp message) { std::fprintf(stderr, "png warning: %s\n", message); }

bool writeRows(std::FILE* file, int width, int height, const std::vector<std::uint8_t>& rgba) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // setjmp returns nonzero only when onPngError jumps back here after a libpng failure in any
    // call below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    // Eight bits per channel, RGBA, not interlaced, so each row is width * 4 bytes, the layout
    // writeRgbaPng checks.
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // Row y starts y * width * 4 bytes in; the size_t arithmetic keeps large pictures from
        // overflowing int.
        png_write_row(png, &rgba[std::size_t(y) * std::size_t(width) * 4]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool writeRgbaPng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    // Rejects empty sizes and any buffer whose length is not exactly width * height * 4, so
    // writeRows never reads past its end.
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4) {
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    const bool written = writeRows(file, width, height, rgba);
    // The file is closed whether or not writing succeeded, and a failed close also counts as
    // failure.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}
