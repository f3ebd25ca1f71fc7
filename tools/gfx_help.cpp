// The how-to-play sheet: line drawings of a controller and of a keyboard with a mouse.
#include "tools/gfx_help.h"

#include "tools/gfx_layout.h"
#include "tools/gfx_shapes.h"
#include "tools/gfx_stroke_letters.h"

#include <cmath>

namespace {

const Rgba kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// The three actions the game writes over the picture, each in its own hue.
const Rgba kMoveColour = rgbaFromBytes(32, 250, 124); // top-left corner
const Rgba kShootColour = rgbaFromBytes(0, 220, 220); // bottom-left corner
const Rgba kBeamColour = rgbaFromBytes(253, 11, 173); // top-right corner

constexpr float kLine = 4.0f;
constexpr float kQuietFill = 0.10f;
constexpr float kHighlightFill = 0.30f;
constexpr float kFaint = 0.35f;

// One picture of the sheet: drawing positions are local to its top-left corner, optionally scaled
// (line widths stay as given).
struct Picture {
    Canvas& canvas;
    Vec2 origin;
    float scale = 1.0f;

    Vec2 place(Vec2 p) const { return origin + p * scale; }
    Contour place(const Contour& c) const {
        Contour out;
        for (Vec2 p : c) {
            out.push_back(place(p));
        }
        return out;
    }
    // The same picture drawn smaller about `fixed`, which stays in place.
    Picture scaledAbout(Vec2 fixed, float factor) const {
        return {canvas, place(fixed) - fixed * (scale * factor), scale * factor};
    }
};

// A closed shape: a translucent fill and a line around it.
void outlined(const Picture& pic, const Contour& shape, const Rgba& colour, float fillAlpha, float lineAlpha = 1.0f,
              float line = kLine) {
    const Contour placed = pic.place(shape);
    pic.canvas.fill(solidPath(placed), colour, fillAlpha);
    Path stroke;
    addStroke(stroke, placed, line, true);
    pic.canvas.fill(stroke, colour, lineAlpha);
}

void strokeLine(const Picture& pic, const std::vector<Vec2>& points, const Rgba& colour, float width,
                float alpha = 1.0f) {
    Path stroke;
    std::vector<Vec2> placed;
    for (Vec2 p : points) {
        placed.push_back(pic.place(p));
    }
    addStroke(stroke, placed, width);
    pic.canvas.fill(stroke, colour, alpha);
}

void letter(const Picture& pic, char c, Vec2 centre, float capHeight, const Rgba& colour, float width = 4.0f) {
    Path path;
    const Vec2 p = pic.place(centre);
    addCentredLetter(path, c, p.x, p.y, capHeight * pic.scale, width);
    pic.canvas.fill(path, colour);
}

// A dashed elbow line from a control towards the corner where its name is written, ending in a dot.
void leader(const Picture& pic, const std::vector<Vec2>& points, const Rgba& colour) {
    const float dash = 10.0f;
    const float space = 8.0f;
    Path dashes;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec2 a = pic.place(points[i]);
        const Vec2 b = pic.place(points[i + 1]);
        const Vec2 d = b - a;
        const float len = std::sqrt(dot(d, d));
        for (float s = 0.0f; s < len; s += dash + space) {
            const float e = std::min(len, s + dash);
            addStroke(dashes, {a + d * (s / len), a + d * (e / len)}, 3.0f);
        }
    }
    pic.canvas.fill(dashes, colour, 0.85f);
    const Vec2 end = pic.place(points.back());
    pic.canvas.fill(solidPath(circleContour(end.x, end.y, 6.0f, 32)), colour);
}

// Chaikin's corner cutting: a coarse polygon becomes a smooth outline.
Contour smoothOutline(Contour points, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        Contour next;
        const std::size_t n = points.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 a = points[i];
            const Vec2 b = points[(i + 1) % n];
            next.push_back(a * 0.75f + b * 0.25f);
            next.push_back(a * 0.25f + b * 0.75f);
        }
        points.swap(next);
    }
    return points;
}

Contour plusShape(Vec2 c, float arm, float half) {
    return {{c.x - half, c.y - arm},  {c.x + half, c.y - arm},  {c.x + half, c.y - half}, {c.x + arm, c.y - half},
            {c.x + arm, c.y + half},  {c.x + half, c.y + half}, {c.x + half, c.y + arm},  {c.x - half, c.y + arm},
            {c.x - half, c.y + half}, {c.x - arm, c.y + half},  {c.x - arm, c.y - half},  {c.x - half, c.y - half}};
}

void thumbstick(const Picture& pic, Vec2 c, const Rgba& colour) {
    outlined(pic, circleContour(c.x, c.y, 50.0f), kWhite, kQuietFill);
    outlined(pic, circleContour(c.x, c.y, 34.0f), colour, kHighlightFill);
    Path ring;
    addEllipseRing(ring, pic.place(c).x, pic.place(c).y, 21.0f * pic.scale, 21.0f * pic.scale, 2.5f);
    pic.canvas.fill(ring, colour, 0.6f);
}

// The controller's design frame: centre line and where the controls sit.
constexpr float kPadCentreX = 560.0f;
constexpr Vec2 kLeftStick{kPadCentreX - 150.0f, 272.0f};
constexpr Vec2 kRightStick{kPadCentreX + 78.0f, 350.0f};
constexpr Vec2 kDpad{kPadCentreX - 78.0f, 350.0f};
constexpr Vec2 kFaceButtons{kPadCentreX + 150.0f, 272.0f};
constexpr float kRightTriggerLeft = kPadCentreX + 134.0f;

// Triggers above bumpers above the body, each clear of the next; the right ones fire the SUPERBEAM.
void drawShoulders(const Picture& pic) {
    const float cx = kPadCentreX;
    for (int side = -1; side <= 1; side += 2) {
        const Rgba& colour = side < 0 ? kWhite : kBeamColour;
        const float fill = side < 0 ? kQuietFill : kHighlightFill;
        const char sideLetter = side < 0 ? 'L' : 'R';
        const float triggerLeft = side < 0 ? cx - 214.0f : kRightTriggerLeft;
        outlined(pic, roundedRectContour(triggerLeft, 104.0f, 80.0f, 50.0f, 16.0f), colour, fill);
        letter(pic, sideLetter, {triggerLeft + 29.0f, 129.0f}, 18.0f, colour, 3.0f);
        letter(pic, 'T', {triggerLeft + 51.0f, 129.0f}, 18.0f, colour, 3.0f);
        const float bumperLeft = side < 0 ? cx - 232.0f : cx + 104.0f;
        outlined(pic, roundedRectContour(bumperLeft, 162.0f, 128.0f, 26.0f, 13.0f), colour, fill);
        letter(pic, sideLetter, {bumperLeft + 53.0f, 175.0f}, 13.0f, colour, 2.5f);
        letter(pic, 'B', {bumperLeft + 73.0f, 175.0f}, 13.0f, colour, 2.5f);
    }
}

void drawControllerBody(const Picture& pic) {
    const float k = 0.92f;
    const Contour coarse = {{-150 * k, 196}, {150 * k, 196},  {215 * k, 202},  {245 * k, 240},  {262 * k, 320},
                            {272 * k, 420},  {262 * k, 470},  {232 * k, 490},  {200 * k, 480},  {160 * k, 424},
                            {110 * k, 392},  {-110 * k, 392}, {-160 * k, 424}, {-200 * k, 480}, {-232 * k, 490},
                            {-262 * k, 470}, {-272 * k, 420}, {-262 * k, 320}, {-245 * k, 240}, {-215 * k, 202}};
    outlined(pic, translatedContour(smoothOutline(coarse, 4), {kPadCentreX, 0.0f}), kWhite, 0.16f);
}

void drawControllerButtons(const Picture& pic) {
    const float cx = kPadCentreX;
    thumbstick(pic, kLeftStick, kMoveColour);
    thumbstick(pic, kRightStick, kShootColour);
    outlined(pic, circleContour(kDpad.x, kDpad.y, 50.0f), kWhite, kQuietFill * 0.5f, 0.5f, 2.5f);
    outlined(pic, plusShape(kDpad, 38.0f, 14.0f), kWhite, kQuietFill);
    const char faceLetters[4] = {'Y', 'B', 'A', 'X'};
    const Vec2 faceOffsets[4] = {{0, -40}, {40, 0}, {0, 40}, {-40, 0}};
    for (int i = 0; i < 4; ++i) {
        const Vec2 b = kFaceButtons + faceOffsets[i];
        outlined(pic, circleContour(b.x, b.y, 20.0f, 64), kWhite, kQuietFill);
        letter(pic, faceLetters[i], b, 16.0f, kWhite, 3.0f);
    }
    outlined(pic, circleContour(cx, 232.0f, 17.0f, 64), kWhite, kQuietFill);
    outlined(pic, roundedRectContour(cx - 58.0f, 266.0f, 30.0f, 16.0f, 8.0f), kWhite, kQuietFill, 1.0f, 3.0f);
    outlined(pic, roundedRectContour(cx + 28.0f, 266.0f, 30.0f, 16.0f, 8.0f), kWhite, kQuietFill, 1.0f, 3.0f);
}

void drawController(const Picture& sheet) {
    // Drawn at 0.9 so that the grips clear the bottom-left corner and a leader passes below them.
    const Picture pic = sheet.scaledAbout({kPadCentreX, 104.0f}, 0.9f);
    drawShoulders(pic);
    drawControllerBody(pic);
    drawControllerButtons(pic);
    // Leaders in sheet coordinates, from each highlighted control to its corner.
    const Vec2 move = pic.place({kLeftStick.x - 50.0f, kLeftStick.y});
    const Vec2 shoot = pic.place({kRightStick.x, kRightStick.y + 50.0f});
    const Vec2 beam = pic.place({kRightTriggerLeft + 80.0f, 129.0f});
    leader(sheet, {{move.x - 8.0f, move.y}, {250.0f, move.y}, {250.0f, 124.0f}}, kMoveColour);
    leader(sheet, {{shoot.x, shoot.y + 8.0f}, {shoot.x, 476.0f}, {330.0f, 476.0f}}, kShootColour);
    leader(sheet, {{beam.x + 8.0f, beam.y}, {860.0f, beam.y}, {860.0f, 118.0f}}, kBeamColour);
}

void key(const Picture& pic, float x, float y, float w, float h, const Rgba& colour, bool lit) {
    if (!lit) {
        outlined(pic, roundedRectContour(x, y, w, h, 12.0f), kWhite, kQuietFill * 0.5f, kFaint, 3.0f);
        return;
    }
    outlined(pic, roundedRectContour(x, y, w, h, 12.0f), colour, kHighlightFill);
    // The key's top face, a little smaller and nearer the top edge.
    outlined(pic, roundedRectContour(x + 9.0f, y + 7.0f, w - 18.0f, h - 20.0f, 8.0f), colour, 0.0f, 0.45f, 2.0f);
}

void arrowGlyph(const Picture& pic, Vec2 c, float angle, const Rgba& colour) {
    const float s = std::sin(angle);
    const float co = std::cos(angle);
    auto at = [&](float x, float y) { return Vec2{c.x + x * co - y * s, c.y + x * s + y * co}; };
    strokeLine(pic, {at(-14.0f, 0.0f), at(12.0f, 0.0f)}, colour, 4.0f);
    strokeLine(pic, {at(2.0f, -10.0f), at(13.0f, 0.0f), at(2.0f, 10.0f)}, colour, 4.0f);
}

void drawMouse(const Picture& pic, float x, float y, float w, float h) {
    const float buttonsBottom = y + h * 0.42f;
    const float mid = x + w * 0.5f;
    // The shell: a rounded top, straight sides and a rounder bottom.
    Contour shell = arcPoints(mid, y + w * 0.5f, w * 0.5f, w * 0.5f, kPi, kTwoPi, 48);
    const std::vector<Vec2> bottom = arcPoints(mid, y + h - w * 0.5f, w * 0.5f, w * 0.5f, 0.0f, kPi, 48);
    shell.insert(shell.end(), bottom.begin(), bottom.end());
    outlined(pic, shell, kWhite, 0.14f);
    // The two buttons: the upper part of the shell split down the middle.
    Contour leftButton = arcPoints(mid, y + w * 0.5f, w * 0.5f - 8.0f, w * 0.5f - 8.0f, kPi, kPi * 1.5f, 32);
    leftButton.push_back({mid - 6.0f, y + 8.0f});
    leftButton.push_back({mid - 6.0f, buttonsBottom});
    leftButton.push_back({x + 8.0f, buttonsBottom});
    Contour rightButton = arcPoints(mid, y + w * 0.5f, w * 0.5f - 8.0f, w * 0.5f - 8.0f, kPi * 1.5f, kTwoPi, 32);
    rightButton.push_back({x + w - 8.0f, buttonsBottom});
    rightButton.push_back({mid + 6.0f, buttonsBottom});
    rightButton.push_back({mid + 6.0f, y + 8.0f});
    outlined(pic, leftButton, kShootColour, kHighlightFill + 0.1f, 1.0f, 3.0f);
    outlined(pic, rightButton, kBeamColour, kHighlightFill + 0.1f, 1.0f, 3.0f);
    outlined(pic, roundedRectContour(mid - 7.0f, y + h * 0.16f, 14.0f, 34.0f, 7.0f), kWhite, 0.3f, 1.0f, 3.0f);
}

// Key cells: 80-texel keys on a 90-texel pitch; the top row of keys starts at this height.
constexpr float kKey = 80.0f;
constexpr float kKeyPitch = 90.0f;
constexpr float kKeysTop = 130.0f;

// Left hand: the WASD keys among their quiet neighbours.
void drawWasdKeys(const Picture& pic) {
    const float left = 40.0f;
    key(pic, left, kKeysTop, kKey, kKey, kWhite, false);
    key(pic, left + 2 * kKeyPitch, kKeysTop, kKey, kKey, kWhite, false);
    key(pic, left + kKeyPitch, kKeysTop, kKey, kKey, kMoveColour, true);
    letter(pic, 'W', {left + kKeyPitch + kKey * 0.5f, kKeysTop + kKey * 0.45f}, 28.0f, kMoveColour);
    const char row[3] = {'A', 'S', 'D'};
    for (int i = 0; i < 3; ++i) {
        const float x = left + float(i) * kKeyPitch;
        key(pic, x, kKeysTop + kKeyPitch, kKey, kKey, kMoveColour, true);
        letter(pic, row[i], {x + kKey * 0.5f, kKeysTop + kKeyPitch + kKey * 0.45f}, 28.0f, kMoveColour);
        key(pic, x + 20.0f, kKeysTop + 2 * kKeyPitch, kKey, kKey, kWhite, false);
    }
}

void drawArrowKeys(const Picture& pic) {
    const float left = 332.0f;
    const float row = kKeysTop + kKeyPitch;
    key(pic, left + kKeyPitch, kKeysTop, kKey, kKey, kMoveColour, true);
    arrowGlyph(pic, {left + kKeyPitch + kKey * 0.5f, kKeysTop + kKey * 0.45f}, -kHalfPi, kMoveColour);
    const float angles[3] = {kPi, kHalfPi, 0.0f};
    for (int i = 0; i < 3; ++i) {
        const float x = left + float(i) * kKeyPitch;
        key(pic, x, row, kKey, kKey, kMoveColour, true);
        arrowGlyph(pic, {x + kKey * 0.5f, row + kKey * 0.45f}, angles[i], kMoveColour);
    }
}

// The space bar under the SUPERBEAM corner, marked with its open-box sign.
void drawSpaceBar(const Picture& pic) {
    const float left = 620.0f;
    const float width = 300.0f;
    key(pic, left, kKeysTop, width, kKey, kBeamColour, true);
    const float mid = left + width * 0.5f;
    const float y = kKeysTop + kKey * 0.45f;
    strokeLine(pic,
               {{mid - 30.0f, y - 8.0f}, {mid - 30.0f, y + 6.0f}, {mid + 30.0f, y + 6.0f}, {mid + 30.0f, y - 8.0f}},
               kBeamColour, 4.0f);
}

void drawKeyboardAndMouse(const Picture& pic) {
    drawWasdKeys(pic);
    drawArrowKeys(pic);
    drawSpaceBar(pic);
    // The mouse by the shooting corner: the left button shoots, the right one works as the space bar.
    const float mx = 410.0f;
    const float my = 318.0f;
    const float mw = 140.0f;
    drawMouse(pic, mx, my, mw, 188.0f);
    leader(pic, {{mx - 8.0f, my + 44.0f}, {346.0f, my + 44.0f}, {346.0f, 462.0f}}, kShootColour);
    leader(pic, {{mx + mw + 8.0f, my + 44.0f}, {870.0f, my + 44.0f}, {870.0f, kKeysTop + kKey + 14.0f}}, kBeamColour);
}

} // namespace

Canvas drawHelpSheet() {
    Canvas canvas(kHelpSheet.width, kHelpSheet.height);
    drawController({canvas, {float(kHelpControllerRect.x), float(kHelpControllerRect.y)}, 1.0f});
    drawKeyboardAndMouse({canvas, {float(kHelpKeyboardRect.x), float(kHelpKeyboardRect.y)}, 1.0f});
    return canvas;
}
