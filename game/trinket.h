// Trinkets: the cubes and diamonds the player collects, with their life, drawing and COLLECT! markers.
#pragma once

#include "engine/entity.h"
#include "engine/types.h"

class Game;
class Renderer;

enum class TrinketKind : int { Cube = 0, Diamond = 1 };
// How many kinds there are, numbered from 0: it follows the last one above.
constexpr int kTrinketKindCount = int(TrinketKind::Diamond) + 1;

// Meter and statistics value: 4 for a Cube, 1 for a Diamond.
int trinketValue(TrinketKind kind);
// Seconds on the field before it is missed: 8 for a Cube, 10 for a Diamond.
float trinketLifetime(TrinketKind kind);

struct TrinketDrawParams {
    float x = 0.0f;     // position rounded to whole units
    float y = 0.0f;
    float spin = 0.0f;  // radians
    float scale = 1.0f; // grows in with an overshoot, shrinks out in the last 0.4 s
};

class Trinket : public TopdownEntity {
public:
    // Box and lifetime by kind at (0, 0), no delay, not required, appearing now with a random
    // pulse phase; creators then set the position, delay and required flag.
    Trinket(Game* game, TrinketKind kind);

    // Places a delayed trinket when its delay runs out; counts the lifetime down to a miss.
    void update(float dt) override;
    // The spinning shape with its halo; nothing while delayed.
    void draw(Renderer& renderer) override;
    // The pulse drawn under everything else; nothing while delayed.
    void drawUnderlay(Renderer& renderer);
    // The bobbing "COLLECT!" label with an arrow pointing at the trinket.
    void drawCollectMarker(Renderer& renderer);
    TrinketDrawParams drawParams() const;

    int value() const { return trinketValue(kind); }

    Game* game;          // not owned
    TrinketKind kind;
    float lifetime;      // seconds left before it is missed
    float spawnDelay;    // waiting off the field while positive
    bool required;       // never expires
    float spawnTime;     // game time at which it appeared
    float phase;         // pulse offset, 0 to 0.75 s
};

// Where a COLLECT! label's parts go once its box has been placed in view.
struct CollectMarkerLayout {
    const char* arrow = nullptr; // points from the label back at the trinket
    Vec2 arrowAt;
    Vec2 textAt;
    bool arrowFirst = true;      // drawn (and read) before the text
};
// The label's box (rounded to whole units) against the trinket at (x, y): a box left of the
// trinket puts its arrow after the text, else before it.
CollectMarkerLayout collectMarkerLayout(float x, float y, Rect box, float arrowWidth, float textWidth);

// The two shapes (also on the how-to-play page), corners coloured by trinketCycleColor.
void drawCube(Renderer& renderer, const Color pair[2], float spin, float size, float alpha, float x, float y);
void drawDiamond(Renderer& renderer, const Color pair[2], float spin, float size, float alpha, float x, float y);
// The pair's one-second back-and-forth at gElapsedTime, mixed by k with itself a quarter second later.
Color trinketCycleColor(const Color pair[2], float k);

// Marker arrows, UTF-8.
extern const char* const gArrowUpLeft;
extern const char* const gArrowUpRight;
extern const char* const gArrowDownLeft;
extern const char* const gArrowDownRight;
