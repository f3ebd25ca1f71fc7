// Screenshots of the whole X display, read through Xlib and written as PNG, for looking at what
// the real game showed.
#pragma once

#include <string>
#include <vector>

struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;   // rows top to bottom, 3 bytes a pixel

    // RGB of one pixel packed as 0xRRGGBB.
    unsigned int pixel(int x, int y) const;
    // How many pixels are not black.
    int litPixelCount() const;
};

// The root window of the display named by DISPLAY; an empty image when it cannot be read.
ScreenImage captureScreen();
bool writePng(const ScreenImage& image, const std::string& path);
