// The base of every short-lived visual effect and the effect list that clocks, draws and expires them.
#include "game/effects/fx.h"

#include <cstddef>

namespace {

// A start channel moved by change * factor, truncated toward zero and kept within a byte.
std::uint8_t tweenChannel(std::uint8_t start, int change, float factor) {
    // The sum is truncated before the bounds check, and an easing result outside [0, 1] can push
    // it past a byte. For example, start 250, change 20 and factor 1.5 give 280, which is clamped
    // to 255.
    const int value = int(float(start) + float(change) * factor);
    if (value < 0) {
        return 0;
    }
    return value > 255 ? 255 : std::uint8_t(value);
}

// Raw progress on the list's clock; a zero duration jumps straight to its end.
float progressAt(const FX& fx, float clock) {
    // With no positive duration, the effect counts as finished once its start is reached (1, drawn
    // at end values) and as not yet begun before that (-1, which draw skips).
    if (fx.duration <= 0.0f) {
        return clock >= fx.start ? 1.0f : -1.0f;
    }
    // Example: start 2, duration 0.5 and clock 2.25 give progress 0.5. Values below 0 mean the
    // effect is still waiting out its delay.
    return (clock - fx.start) / fx.duration;
}

} // namespace

void FX::setup(float start, float duration, bool tweenPosition, EasingFn positionEasing,
               bool tweenRotationScale, float rotation0, float rotation1, float scale0, float scale1,
               EasingFn rotationScaleEasing, bool tweenColor, Color color0, Color color1,
               EasingFn colorEasing, float x0, float y0, float x1, float y1) {
    this->start = start;
    this->duration = duration;
    // Flags are cleared first so a reconfigured effect keeps no track from an earlier setup. A
    // disabled track's change and curve stay as they were, and evaluateFx ignores them because its
    // flag is unset.
    flags = 0;
    x = x0;
    y = y0;
    rotation = rotation0;
    scale = scale0;
    color = color0;
    if (tweenPosition) {
        this->positionEasing = positionEasing;
        flags |= TweenPosition;
        dx = x1 - x0;
        dy = y1 - y0;
    }
    if (tweenRotationScale) {
        flags |= TweenRotationScale;
        this->rotationScaleEasing = rotationScaleEasing;
        dRotation = rotation1 - rotation0;
        dScale = scale1 - scale0;
    }
    if (tweenColor) {
        this->colorEasing = colorEasing;
        flags |= TweenColor;
        // The changes are kept as ints so a darkening or fading channel can hold a negative step,
        // in -255..255.
        dRed = int(color1.r) - int(color0.r);
        dGreen = int(color1.g) - int(color0.g);
        dBlue = int(color1.b) - int(color0.b);
        dAlpha = int(color1.a) - int(color0.a);
    }
}

// Each enabled track is its start value plus its change times its own eased t. Only colour is
// clamped, so position, rotation and scale follow any overshoot of the curve.
FxFrame evaluateFx(const FX& fx, float t) {
    FxFrame frame;
    frame.t = t;
    frame.x = fx.x;
    frame.y = fx.y;
    frame.rotation = fx.rotation;
    frame.scale = fx.scale;
    frame.color = fx.color;
    if (fx.flags & TweenPosition) {
        const float e = fx.positionEasing(t);
        frame.x = fx.x + fx.dx * e;
        frame.y = fx.y + fx.dy * e;
    }
    if (fx.flags & TweenRotationScale) {
        const float e = fx.rotationScaleEasing(t);
        frame.scale = fx.scale + fx.dScale * e;
        frame.rotation = fx.rotation + fx.dRotation * e;
    }
    if (fx.flags & TweenColor) {
        const float e = fx.colorEasing(t);
        frame.color.r = tweenChannel(fx.color.r, fx.dRed, e);
        frame.color.g = tweenChannel(fx.color.g, fx.dGreen, e);
        frame.color.b = tweenChannel(fx.color.b, fx.dBlue, e);
        frame.color.a = tweenChannel(fx.color.a, fx.dAlpha, e);
    }
    return frame;
}

FxList::~FxList() {
    // Deletion goes through the virtual destructor, so kinds such as FxModel free what they own.
    for (FX* fx : items) {
        delete fx;
    }
    items.clear();
}

void FxList::update(float dt) {
    clock += dt;
    // Removal moves the last effect into the freed slot, which is then visited again.
    std::size_t index = 0;
    while (index < items.size()) {
        FX* fx = items[index];
        // The test is strict, so on the tick where the clock equals the end the effect stays and
        // draw shows it at t = 1. Removal does not keep order, so the draw order of later effects
        // changes.
        if (clock > fx->start + fx->duration) {
            delete fx;
            items[index] = items.back();
            items.pop_back();
        } else {
            ++index;
        }
    }
}

void FxList::draw(Renderer& renderer) {
    for (FX* fx : items) {
        // This skips effects whose delayed start has not come yet (t < 0) and any that ran past
        // their end since the last update.
        const float t = progressAt(*fx, clock);
        if (t < 0.0f || t > 1.0f) {
            continue;
        }
        const FxFrame frame = evaluateFx(*fx, t);
        fx->draw(renderer, frame.t, frame.x, frame.y, frame.rotation, frame.scale, &frame.color);
    }
}
