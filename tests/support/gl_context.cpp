// A hidden GLFW window for drawing tests.
#include "support/gl_context.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GLFW/glfw3.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

// Many test processes connect to one Xvfb at once; a refused connection is retried.
bool initWindowing() {
    // Up to 100 tries 50 ms apart, about 5 s in all, before giving up and leaving the context
    // unusable.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (glfwInit()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// A relative path is taken in the tests' screenshot folder, so a test program started from
// anywhere leaves no picture in the folder it was started from.
std::string screenshotFilePath(const std::string& path) {
    // Absolute paths pass through unchanged; relative ones are joined under the folder that
    // GLOAMRUSH_SCREENSHOT_DIR names.
    const std::filesystem::path given(path);
    return given.is_absolute() ? path : (std::filesystem::path(GLOAMRUSH_SCREENSHOT_DIR) / given).string();
}

} // namespace

GlTestContext::GlTestContext(int w, int h) : width(w), height(h) {
    // On failure the constructor returns with window still null, so ok() reports it and nothing
    // throws.
    if (!initWindowing()) {
        return;
    }
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    window = glfwCreateWindow(width, height, "test", nullptr, nullptr);
    if (window == nullptr) {
        // GLFW was initialised, so it is terminated here; the destructor only terminates when a
        // window exists.
        glfwTerminate();
        return;
    }
    glfwMakeContextCurrent(window);
    // No depth buffer is requested, so depth testing and depth writes are turned off.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // Setting up the first frame here lets a test draw right after construction.
    beginFrame();
}

GlTestContext::~GlTestContext() {
    if (window != nullptr) {
        glfwDestroyWindow(window);
        glfwTerminate();
    }
}

void GlTestContext::beginFrame() {
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With bottom = height and top = 0, y grows downwards and (0, 0) is the top-left pixel.
    gluOrtho2D(0, width, height, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

std::vector<unsigned char> GlTestContext::readPixels() const {
    std::vector<unsigned char> bottomUp(size_t(width) * size_t(height) * 4);
    // glFinish waits for pending drawing to complete, and pack alignment 1 keeps each row at
    // exactly width * 4 bytes with no padding.
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<unsigned char> topDown(bottomUp.size());
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        // GL returns the bottom row first, so output row y comes from source row height - 1 - y;
        // with height 256, output row 0 comes from source row 255.
        std::copy_n(bottomUp.data() + size_t(height - 1 - y) * row, row, topDown.data() + size_t(y) * row);
    }
    return topDown;
}

unsigned int GlTestContext::pixelAt(int x, int y) const {
    unsigned char rgba[4] = {0, 0, 0, 0};
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    // The same y flip as readPixels, applied to a single pixel.
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Red is the lowest byte and alpha the highest, so opaque red reads as 0xFF0000FF.
    return unsigned(rgba[0]) | unsigned(rgba[1]) << 8 | unsigned(rgba[2]) << 16 | unsigned(rgba[3]) << 24;
}

bool GlTestContext::saveScreenshot(const std::string& path) const {
    const std::vector<unsigned char> pixels = readPixels();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    // The row stride is width * 4 bytes, top row first; the result is true when libpng reports
    // that the file was written.
    return png_image_write_to_file(&image, screenshotFilePath(path).c_str(), 0, pixels.data(), width * 4, nullptr) != 0;
}
