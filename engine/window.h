// The one window and the virtual screen: 1280 units wide, its height following the aspect ratio.
#pragma once

#include <string>

extern int gWindowWidth;      // client width in pixels
extern int gWindowHeight;     // client height in pixels, at least 1
extern float gVirtualScale;   // pixels per virtual unit: width / 1280
extern int gVirtualWidth;     // 1280 up to truncation
extern int gVirtualHeight;    // rounded up
extern const std::string gWindowTitle;

constexpr int kVirtualScreenWidth = 1280;
constexpr int kWindowedWidth = 1280;
constexpr int kWindowedHeight = 720;

// Full screen at the monitor's mode or a 1280 x 720 window, on gApp; captures the cursor, which
// starts where the pointer stands (the screen's centre in full screen) and keeps its position when
// the window is re-created. False when the window could not be opened: the run loop then ends in
// order with exit code 1, and the caller must go on without a new window.
bool setWindowMode(bool fullscreen);
// Recomputes the five size globals from gApp's window.
void updateVirtualResolution();
// The rule itself, for a client size in pixels.
void computeVirtualResolution(int width, int height);
