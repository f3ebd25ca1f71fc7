// The one window and the virtual screen: 1280 x 720 units at 16:9; a narrower window makes it
// taller, a wider one (up to 32:9) wider.
#pragma once

#include <string>

extern int gWindowWidth;      // client width in pixels
extern int gWindowHeight;     // client height in pixels, at least 1
extern float gVirtualScale;   // pixels per virtual unit: width / 1280, or height / 720 when wider than 16:9
extern int gVirtualWidth;     // 1280, or more when wider than 16:9; truncated
extern int gVirtualHeight;    // 720, or more when narrower than 16:9; rounded up
extern const std::string gWindowTitle;

// The virtual screen is at least this size (up to truncation), but for windows wider than 32:9,
// which make it shorter.
constexpr int kVirtualScreenWidth = 1280;
constexpr int kVirtualScreenHeight = 720;
// Up to this aspect a wider window widens the virtual screen; beyond it the screen gets shorter.
constexpr int kWidestAspectWidth = 32;
constexpr int kWidestAspectHeight = 9;
constexpr int kWindowedWidth = 1280;
constexpr int kWindowedHeight = 720;

// Full screen at the monitor's mode or a 1280 x 720 window, on gApp; captures the cursor, which
// starts where the pointer stands (the screen's centre in full screen) and keeps its position when
// the window is re-created. False when the window could not be opened: the run loop then ends in
// order with exit code 1, and the caller must go on without a new window.
bool setWindowMode(bool fullscreen);
// Recomputes the five size globals from gApp's window.
void updateVirtualResolution();
// The rule itself, for a client size in pixels: the width sets the scale, unless that leaves fewer
// than 720 units of height on a window up to 32:9 (and taller than 1 pixel), where the height does.
void computeVirtualResolution(int width, int height);
