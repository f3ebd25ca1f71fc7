// Helpers of the game frame's drawing: the view's world rectangle, the HUD's fade, the end-of-run rings
// and the floor pattern that warns of Asteroids about to enter.
#pragma once

#include "engine/geometry.h"
#include "engine/types.h"

#include <vector>

class Game;
class Renderer;

// Floor cells of the warning pattern, in world units.
constexpr float kFloorCellSize = 24.0f;
constexpr int kFloorPatternCount = 96;

// One Asteroid about to enter: the point on its entry edge, how far the warning spreads, its strength.
struct EdgeWarning {
    Vec2 entry;
    float reach = 0.0f;
    float strength = 0.0f;
};

// The world rectangle the whole virtual screen shows through the game's view transform.
Rect visibleWorldRect(const Game& game);
// How far the warning colour has moved from navy to slate at t seconds into a wave-complete transition.
float waveCompleteWarningLevel(float t);
// The HUD's alpha: easing in with the lead-in, fading in the first second of the end of run.
float hudAlpha(const Game& game);

// The warnings of the Asteroids near an edge.
std::vector<EdgeWarning> collectEdgeWarnings(const Game& game);
// The floor pattern's triangles, each in one 24-unit cell: empty until first use, at the latest when
// the first Asteroid warning is drawn, which builds it with two random draws per triangle.
extern std::vector<Triangle> gFloorPatternTriangles;
// Pattern triangle i of the floor, the table built first when it is still empty.
const Triangle& floorPatternTriangle(int index);
// The floor pattern of every cell of world that a warning reaches, in colour with the warning's alpha.
void drawEdgeWarningPattern(Renderer& renderer, Color colour, const std::vector<EdgeWarning>& warnings,
                            const Rect& world);

// A polygon ring of the end of run: at t it has shrunk from radius k (with r0 = 1, g = -1) toward the
// point (cx, cy), its centre pushed away from the arena centre by the square of its size.
void drawEndRing(Renderer& renderer, int sides, float t, float r0, float g, float k, float rotation,
                 const Color& colour, float cx, float cy);
