// Cut-corner boxes shaded across their width, and the frame box of a menu.
#include "app/menu_panels.h"

#include "engine/renderer.h"

namespace {

// Linear mix from left at t 0 to right at t 1, cut toward zero by the int conversion: left 0,
// right 255, t 0.5 gives 127.
std::uint8_t mixChannel(std::uint8_t left, std::uint8_t right, float t) {
    return std::uint8_t(int(float(left) + (float(right) - float(left)) * t));
}

Color colourAcross(const Color& left, const Color& right, float x, const Rect& box) {
    // t is x's fraction across the box: box x 10, w 100 and x 60 give 0.5; a box of zero width
    // shades everything in the left colour.
    const float t = box.w > 0.0f ? (x - box.x) / box.w : 0.0f;
    return {mixChannel(left.r, right.r, t), mixChannel(left.g, right.g, t), mixChannel(left.b, right.b, t),
            mixChannel(left.a, right.a, t)};
}

} // namespace

void drawGradientTriangle(const Color& left, const Color& right, Vec2 p1, Vec2 p2, Vec2 p3,
                          Renderer& renderer, const Rect& box) {
    renderer.addGradientTriangle(colourAcross(left, right, p1.x, box), colourAcross(left, right, p2.x, box),
                                 colourAcross(left, right, p3.x, box), p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
}

void drawCutCornerBox(bool cutBoth, const Color& left, const Color& right, const Rect& r,
                      Renderer& renderer, float cut) {
    const float x = r.x;
    const float y = r.y;
    const float w = r.w;
    const float h = r.h;
    const float s = cut;
    // The box splits along its top-right to bottom-left diagonal: these two triangles fill the
    // upper-left half less the corner cut s deep; the branch below fills the other half, whole or
    // less its own cut.
    drawGradientTriangle(left, right, {x, y + s}, {x + s, y}, {x, y + h}, renderer, r);
    drawGradientTriangle(left, right, {x + w, y}, {x + s, y}, {x, y + h}, renderer, r);
    if (cutBoth) {
        drawGradientTriangle(left, right, {x + w, y + h - s}, {x + w - s, y + h}, {x + w, y}, renderer, r);
        drawGradientTriangle(left, right, {x + w, y}, {x + w - s, y + h}, {x, y + h}, renderer, r);
    } else {
        drawGradientTriangle(left, right, {x + w, y}, {x + w, y + h}, {x, y + h}, renderer, r);
    }
}
