// Reading the X root window and writing it as PNG.
#include "screen_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

unsigned int ScreenImage::pixel(int x, int y) const {
    const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
    return unsigned(rgb[i]) << 16 | unsigned(rgb[i + 1]) << 8 | unsigned(rgb[i + 2]);
}

int ScreenImage::litPixelCount() const {
    int count = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        if (rgb[i] != 0 || rgb[i + 1] != 0 || rgb[i + 2] != 0) {
            ++count;
        }
    }
    return count;
}

namespace {

// The shift that brings a channel mask down to its low byte.
int channelShift(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

} // namespace

ScreenImage captureScreen() {
    ScreenImage image;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return image;
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    XImage* xImage = XGetImage(display, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                               AllPlanes, ZPixmap);
    if (xImage != nullptr) {
        image.width = xImage->width;
        image.height = xImage->height;
        image.rgb.resize(std::size_t(image.width) * std::size_t(image.height) * 3);
        const int redShift = channelShift(xImage->red_mask);
        const int greenShift = channelShift(xImage->green_mask);
        const int blueShift = channelShift(xImage->blue_mask);
        // Read straight from the image's rows where its pixels are 32-bit words in this machine's
        // byte order (as Xvfb's are): a call per pixel makes a look at the screen too slow to catch
        // the game's frames.
        const bool words = xImage->bits_per_pixel == 32 && xImage->byte_order == LSBFirst;
        for (int y = 0; y < image.height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(xImage->data + std::ptrdiff_t(y) * xImage->bytes_per_line);
            for (int x = 0; x < image.width; ++x) {
                const unsigned long value = words ? row[x] : XGetPixel(xImage, x, y);
                unsigned char* out = &image.rgb[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 3];
                out[0] = (unsigned char)((value & xImage->red_mask) >> redShift);
                out[1] = (unsigned char)((value & xImage->green_mask) >> greenShift);
                out[2] = (unsigned char)((value & xImage->blue_mask) >> blueShift);
            }
        }
        XDestroyImage(xImage);
    }
    XCloseDisplay(display);
    return image;
}

bool writePng(const ScreenImage& image, const std::string& path) {
    if (image.width == 0 || image.height == 0) {
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr) != 0;
}
