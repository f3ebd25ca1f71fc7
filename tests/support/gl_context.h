// A hidden GLFW window with a current GL context and a 2D projection, for tests that draw.
#pragma once

#include <string>
#include <vector>

struct GLFWwindow;

class GlTestContext {
public:
    // Opens a hidden width x height window; ok() is false when no display is available.
    GlTestContext(int width = 256, int height = 256);
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    bool ok() const { return window != nullptr; }
    // Viewport, clear to transparent black, orthographic projection with y downwards.
    void beginFrame();
    // RGBA pixels of the back buffer, top row first.
    std::vector<unsigned char> readPixels() const;
    // RGBA of one pixel, (0, 0) at the top-left.
    unsigned int pixelAt(int x, int y) const;
    // Writes the back buffer as a PNG, for looking at what a test drew; a relative path is taken in
    // the tests' screenshot folder (GLOAMRUSH_SCREENSHOT_DIR).
    bool saveScreenshot(const std::string& path) const;

    GLFWwindow* window = nullptr;
    int width;
    int height;
};
