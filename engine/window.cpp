// Creating and re-creating the window, and the virtual screen derived from its size.
#include "engine/window.h"

#include "engine/input.h"
#include "engine/log.h"
#include "engine/tavrik_app.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <cmath>
#include <cstdio>

int gWindowWidth = kWindowedWidth;
int gWindowHeight = kWindowedHeight;
float gVirtualScale = 1.0f;
int gVirtualWidth = kVirtualScreenWidth;
int gVirtualHeight = kVirtualScreenHeight;
const std::string gWindowTitle = "GLOAMRUSH";

namespace {

// The primary monitor's current mode, or null when there is no monitor or no mode.
const GLFWvidmode* primaryVideoMode(GLFWmonitor** monitorOut) {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    if (monitorOut != nullptr) {
        *monitorOut = mode != nullptr ? monitor : nullptr;
    }
    return mode;
}

void setWindowHints(int multisampleCount, const GLFWvidmode* fullscreenMode) {
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    if (multisampleCount > 0) {
        glfwWindowHint(GLFW_SAMPLES, multisampleCount);
    }
    if (fullscreenMode != nullptr) {
        glfwWindowHint(GLFW_RED_BITS, fullscreenMode->redBits);
        glfwWindowHint(GLFW_GREEN_BITS, fullscreenMode->greenBits);
        glfwWindowHint(GLFW_BLUE_BITS, fullscreenMode->blueBits);
        glfwWindowHint(GLFW_REFRESH_RATE, fullscreenMode->refreshRate);
    }
}

void setFixedGlState() {
    glDisable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glDepthMask(GL_FALSE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
}

} // namespace

bool TavrikApp::createWindow(const char* title, int width, int height, bool fullscreen) {
    GLFWmonitor* monitor = nullptr;
    const GLFWvidmode* mode = fullscreen ? primaryVideoMode(&monitor) : nullptr;
    if (fullscreen && monitor == nullptr) {
        // No monitor to fill: fall back to the ordinary window.
        width = kWindowedWidth;
        height = kWindowedHeight;
    }
    setWindowHints(multisampleCount, mode);
    takeWindowLibraryError();   // an older error must not be given as this one's reason
    GLFWwindow* created = glfwCreateWindow(width, height, title, monitor, window);
    if (created == nullptr) {
        reportWindowFailure(title, width, height);
        return false;
    }
    attachWindow(created);
    // The library asks for the focus when it shows a window, but not when it maps a full-screen
    // one: without a window manager that window would never get the keyboard focus. A window
    // manager may still give it elsewhere.
    glfwFocusWindow(created);
    glfwSwapInterval(1);
    restartPacing(framePacer, windowRefreshRate(created));
    glfwSetInputMode(created, GLFW_STICKY_KEYS, GLFW_TRUE);
    glfwSetInputMode(created, GLFW_STICKY_MOUSE_BUTTONS, GLFW_TRUE);
    return true;
}

void TavrikApp::reportWindowFailure(const char* title, int width, int height) {
    logMessage("Failed to open GLFW window, %dx%d", width, height);
    // A library that did not start says why at its start; a window it refused, at the refusal.
    std::string reason = windowLibraryStartError.empty() ? takeWindowLibraryError() : windowLibraryStartError;
    if (reason.empty()) {
        reason = "the windowing library gave no reason";
    }
    std::fprintf(stderr, "%s: could not open the window: %s\n", title, reason.c_str());
    windowFailed = true;
}

bool TavrikApp::createFullscreenWindow(const char* title) {
    const GLFWvidmode* mode = primaryVideoMode(nullptr);
    if (mode == nullptr) {
        return createWindow(title, kWindowedWidth, kWindowedHeight, false);
    }
    return createWindow(title, mode->width, mode->height, true);
}

void TavrikApp::attachWindow(GLFWwindow* newWindow) {
    glfwMakeContextCurrent(newWindow);
    if (window != nullptr) {
        // The old window goes only now, so the shared GL objects always have a context.
        detachInput();
        glfwDestroyWindow(window);
    }
    window = newWindow;
    gInputApp = this;
    glfwSetKeyCallback(newWindow, onKey);
    glfwSetMouseButtonCallback(newWindow, onMouseButton);
    glfwSetCursorEnterCallback(newWindow, onCursorEnter);
    glfwSetCursorPosCallback(newWindow, onCursorPos);
    glfwSetWindowFocusCallback(newWindow, onWindowFocus);
    setFixedGlState();
}

bool setWindowMode(bool fullscreen) {
    // The game's cursor is the captured one, which a new window would put at its centre: keep it
    // where the player left it, so a menu under it sees no move.
    Vec2 cursor;
    const bool recreating = gApp->window != nullptr;
    if (recreating) {
        cursor = gameCursor();
    }
    const bool created = fullscreen ? gApp->createFullscreenWindow(gWindowTitle.c_str())
                                    : gApp->createWindow(gWindowTitle.c_str(), kWindowedWidth, kWindowedHeight, false);
    if (!created) {
        return false;
    }
    glfwSetInputMode(gApp->window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);
    updateVirtualResolution();
    if (!recreating) {
        // The first cursor is where the pointer stands over the new window, in window pixels: its
        // place on the desktop over a window, the screen's centre in full screen, where the library
        // puts the pointer when it makes a full-screen window.
        double x = 0.0;
        double y = 0.0;
        glfwGetCursorPos(gApp->window, &x, &y);
        cursor = {float(x / double(gVirtualScale)), float(y / double(gVirtualScale))};
    }
    placeGameCursor(cursor);
    return true;
}

void updateVirtualResolution() {
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(gApp->window, &width, &height);
    computeVirtualResolution(width, height);
}

void computeVirtualResolution(int width, int height) {
    if (width <= 0) {
        // A minimised window: keep the last size rather than divide by zero.
        return;
    }
    gWindowWidth = width;
    gWindowHeight = height > 0 ? height : 1;
    gVirtualScale = float(width) / float(kVirtualScreenWidth);
    float inverse = 1.0f / gVirtualScale;
    const float virtualHeight = float(gWindowHeight) * inverse;
    gVirtualHeight = int(virtualHeight) + (virtualHeight != std::floor(virtualHeight) ? 1 : 0);
    const bool tooShort = gVirtualHeight < kVirtualScreenHeight;
    const bool tooWide = long(width) * kWidestAspectHeight > long(gWindowHeight) * kWidestAspectWidth;
    if (tooShort && !tooWide && gWindowHeight > 1) {
        // Wider than 16:9: what is laid out for 720 units of height keeps them, and the width grows.
        gVirtualScale = float(gWindowHeight) / float(kVirtualScreenHeight);
        inverse = 1.0f / gVirtualScale;
        gVirtualHeight = kVirtualScreenHeight;
    }
    gVirtualWidth = int(float(width) * inverse);
}
