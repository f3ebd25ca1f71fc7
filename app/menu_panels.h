// Cut-corner boxes and menu frames: what the menus draw and the game world's hint panels borrow.
#pragma once

#include "engine/types.h"

class Renderer;

// A drawn box and the area inside it for its content.
struct MenuBox {
    Rect outer;
    Rect inner;
};

// One triangle whose corners take their colour from their x position across box, left to right.
void drawGradientTriangle(const Color& left, const Color& right, Vec2 p1, Vec2 p2, Vec2 p3,
                          Renderer& renderer, const Rect& box);
// Filled box with its top-left corner cut at 45 degrees by cut (the bottom-right one too when
// cutBoth), shaded from left to right.
void drawCutCornerBox(bool cutBoth, const Color& left, const Color& right, const Rect& r,
                      Renderer& renderer, float cut);
