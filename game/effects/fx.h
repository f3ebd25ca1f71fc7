// The base of every short-lived visual effect and the effect list that clocks, draws and expires them.
#pragma once

#include "engine/types.h"
#include "game/effects/easing.h"

#include <vector>

class Renderer;

// Which tracks of an effect are tweened.
enum TweenFlags : int {
    TweenPosition = 1,
    TweenRotationScale = 2,
    TweenColor = 4,
};

// An effect with up to three tweened tracks (position, rotation-and-scale, colour), evaluated on the
// clock of the list that holds it. Effects never change the game state.
class FX {
public:
    // Every field starts defined: at the origin, no tracks, rotation 0, scale 1, white, no changes,
    // linear curves; a spawner that sets no track still draws these values.
    FX() = default;
    // Kinds that own a string or a model release it here; the base owns nothing.
    virtual ~FX() = default;

    // Configures all tracks at once; a track's change and curve are stored only when it is enabled,
    // the start values always.
    void setup(float start, float duration, bool tweenPosition, EasingFn positionEasing,
               bool tweenRotationScale, float rotation0, float rotation1, float scale0, float scale1,
               EasingFn rotationScaleEasing, bool tweenColor, Color color0, Color color1,
               EasingFn colorEasing, float x0, float y0, float x1, float y1);

    // Draws the effect with the already tweened values; t is the raw progress in [0, 1].
    virtual void draw(Renderer& renderer, float t, float x, float y, float rotation, float scale,
                      const Color* colour) = 0;

    float start = 0.0f;      // on the owning list's clock
    float duration = 1.0f;   // seconds, positive
    int flags = 0;           // TweenFlags
    float x = 0.0f;
    float y = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    float rotation = 0.0f;
    float dRotation = 0.0f;
    float scale = 1.0f;
    float dScale = 0.0f;
    Color color{255, 255, 255, 255};
    int dRed = 0;
    int dGreen = 0;
    int dBlue = 0;
    int dAlpha = 0;
    EasingFn positionEasing = easeLinear;
    EasingFn rotationScaleEasing = easeLinear;
    EasingFn colorEasing = easeLinear;
};

// The values one effect is drawn with at one moment of its list's clock.
struct FxFrame {
    float t = 0.0f;   // raw progress
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scale = 1.0f;
    Color color;
};

// The tweened values of an effect at raw progress t.
FxFrame evaluateFx(const FX& fx, float t);

// An owning list of effects with its own clock. Spawners set an effect's start to the clock plus a
// delay and push it to the end of items; from then on the list owns it.
struct FxList {
    FxList() = default;
    FxList(const FxList&) = delete;
    FxList& operator=(const FxList&) = delete;
    // Deletes every effect still in the list.
    ~FxList();

    // Advances the clock and deletes the effects whose time is over.
    void update(float dt);
    // Draws every effect whose progress lies in [0, 1]; sets neither blend mode nor transform.
    void draw(Renderer& renderer);

    std::vector<FX*> items;
    float clock = 0.0f;
};
