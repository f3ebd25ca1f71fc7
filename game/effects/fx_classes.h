// The concrete effect kinds: what each keeps besides its tracks and how it draws the tweened values.
#pragma once

#include "engine/geometry.h"
#include "engine/types.h"
#include "game/effects/fx.h"

#include <string>

class Player;
class Renderer;
class TriangleModel;
struct TextureRegion;

// A solid triangle of 12 units, turned and scaled about its centre.
class FxTriangle : public FX {
public:
    void draw(Renderer& renderer, float t, float x, float y, float rotation, float scale,
              const Color* colour) override;
};

// A solid triangle whose absolute corners move from one triangle to another on a curve of their own.
class FxMorphTriangle : public FX {
public:
    FxMorphTriangle(EasingFn morphEasing, const Triangle& startTriangle, const Triangle& endTriangle);
    void draw(Renderer& renderer, float t, float x, float y, float rotation, float scale,
              const Color* colour) override;

    Vec2 from[3];   // start corners, arena units
    Vec2 delta[3];  // end corner minus start corner
    EasingFn morphEasing = easeLinear;
};

// A polygon ring that opens out to its radius, keeping its thickness (filled while smaller).
class FxHollowPolygon : public FX {
public:
    void draw(Renderer& renderer, float t, float x, float y, float rotation, float scale,
              const Color* colour) override;

    int sides = 3;
    float radius = 0.0f;
    float thickness = 0.0f;
};

// An owned triangle model; only the alpha of the colour track reaches it.
class FxModel : public FX {
public:
    FxModel() = default;
    FxModel(const FxModel&) = delete;
    FxModel& operator=(const FxModel&) = delete;
    // Deletes the model.
    ~FxModel() override;
    void draw(Renderer& renderer, float t, float x, float y, float rotation, float scale,
              const Color* colour) override;

    TriangleModel* model = nullptr;   // owned
};

// Block-font text with its top-left corner on the point.
class FxText : public FX {
public:
    FxText(const std::string& text, float cellScale);
    void draw(Renderer& renderer, float t, float x, float y, float rotation, float scale,
              const Color* colour) override;

    std::string text;
    float cellScale;
};

// A score that flashes toward white in one of five colours and spreads apart in its second half.
class FxScore : public FX {
public:
    // Draws the colour index.
    explicit FxScore(const std::string& text);
    void draw(Renderer& renderer, float t, float x, float y, float rotation, float scale,
              const Color* colour) override;

    std::string text;
    int colorIndex;   // entry of the score colour table
};

// A frame of the sprite table, centred on the point.
class FxSprite : public FX {
public:
    explicit FxSprite(const TextureRegion* region);
    void draw(Renderer& renderer, float t, float x, float y, float rotation, float scale,
              const Color* colour) override;

    const TextureRegion* region;   // not owned
};

// A hexagon ring growing to 160 units where a Patrol leaves its station.
class FxSpawnPatrol : public FX {
public:
    void draw(Renderer& renderer, float t, float x, float y, float rotation, float scale,
              const Color* colour) override;
};

// A Missile's body frozen at the moment it gave up, fading out in the second half.
class FxMissileDisappear : public FX {
public:
    // From the Missile's remaining life (of its 6 s) and body size, as its own body draw takes them.
    FxMissileDisappear(float remainingLife, float bodySize);
    void draw(Renderer& renderer, float t, float x, float y, float rotation, float scale,
              const Color* colour) override;

    float shapePhase;
    float shapeSize;
};

// A collected trinket's sparkle: flung out from where it was picked up, then drawn into the player.
class FxTrinket : public FX {
public:
    // Draws, in order, the direction's angle, its length, the spread and the phase.
    FxTrinket(const Player* player, float x, float y);
    void draw(Renderer& renderer, float t, float x, float y, float rotation, float scale,
              const Color* colour) override;

    float originX;
    float originY;
    float offsetX;
    float offsetY;
    float spread;
    const Player* player;   // not owned; read for its current position
    float phase;
};

// A SUPERBEAM polygon ring around the player, pushed away from the arena centre as it grows.
class FxSuperBeamPolygon : public FX {
public:
    void draw(Renderer& renderer, float t, float x, float y, float rotation, float scale,
              const Color* colour) override;

    int sides = 3;
    float radius = 0.0f;
    const Player* player = nullptr;   // not owned
    float baseFactor = 1.0f;
    float factorChange = 0.0f;
};

// The triangle pulse around the player while the SUPERBEAM waits; ignores the tracks.
class FxSuperBeamPulse : public FX {
public:
    void draw(Renderer& renderer, float t, float x, float y, float rotation, float scale,
              const Color* colour) override;

    const Player* player = nullptr;   // not owned
    float ringRotation = 0.0f;
    float colorPhase = 0.0f;
};

// The SUPERBEAM READY text popping up over the HUD, in HUD coordinates; ignores the tracks.
class FxSuperBeamReadyHUD : public FX {
public:
    void draw(Renderer& renderer, float t, float x, float y, float rotation, float scale,
              const Color* colour) override;
};

// Entry index of the score colours moved toward white by the flash phase f.
Color scoreFlashColor(int index, float f);
// The SUPERBEAM pulse's colour, swinging between cyan and magenta with v.
Color pulseCycleColor(float v);
