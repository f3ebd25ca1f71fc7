// The rolling floor of the background: a jittered height grid swelled by a wave and dented by ripples.
#pragma once

#include "engine/types.h"

#include <vector>

class BackgroundScene;
class Game;
class Renderer;

// The level's colours at the arena's top (and origin corner) and at its bottom.
inline constexpr Color kLevelTopColor{254, 211, 44, 255};
inline constexpr Color kLevelBottomColor{252, 76, 207, 255};

constexpr int kHeightGridSize = 19;                       // points along each side
constexpr int kHeightGridPoints = kHeightGridSize * kHeightGridSize;
constexpr float kHeightGridSpacing = 80.0f;

// A dent travelling outward through the height map.
struct Ripple {
    float x = 0.0f;
    float y = 0.0f;
    float radius = 0.0f;
    float amplitude = 0.0f;
    float time = 0.0f;       // seconds since it began
    float duration = 0.0f;
};

struct Point3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// How brightly a face lit from (1, 1, 1) shows, 0 to 1; a face without area gives 0, never NaN.
float faceShade(const Point3& p1, const Point3& p2, const Point3& p3);

class HeightMap {
public:
    virtual ~HeightMap() = default;

    // The grid's colour at an arena point.
    virtual Color pointColor(float x, float y) const = 0;
    // The colour a face moves toward as its shade rises.
    virtual Color variantColor(float x, float y) const = 0;
    // How far the cell's triangles shrink toward their centres: 0 whole, 0.98 and up not drawn.
    virtual float shrinkFactor(int column, int row) const;
    // Whether the cell is drawn at all.
    virtual bool isCellVisible(int column, int row) const;

    // Jittered points 80 units apart from (x0, y0), heights by midpoint displacement.
    void generate(float x0, float y0);
    // Displaces the midpoints of the block of n x m points at (column a, row b), then its quarters.
    void subdivide(int a, int b, int n, int m);
    // Runs the wave clock, ages the ripples and drops the finished ones.
    void update(float dt);
    void draw(Renderer& renderer);
    // The wave plus every ripple's dent at an arena point.
    float heightAt(float x, float y) const;
    // pointColor moved toward variantColor by the shade.
    Color shadedColor(float x, float y, float shade) const;

    Point3& point(int column, int row) { return points[column * kHeightGridSize + row]; }
    const Point3& point(int column, int row) const { return points[column * kHeightGridSize + row]; }

    Point3 points[kHeightGridPoints];   // column-major
    std::vector<Ripple> ripples;
    float clock = 0.0f;                 // seconds, drives the wave

private:
    void displaceHeight(int column, int row, float scale);
    // The grid point raised by the wave and ripples and pushed down-right by its height.
    Point3 liftedCorner(int column, int row) const;
    void drawCell(Renderer& renderer, int column, int row);
    void drawFace(Renderer& renderer, Point3 corners[3], float shrink) const;
};

// The backdrop's grid: coloured down the arena, darkened by hit-stops, shattered around the
// Player by the transition surges.
class LevelHeightMap : public HeightMap {
public:
    Color pointColor(float x, float y) const override;
    Color variantColor(float x, float y) const override;
    float shrinkFactor(int column, int row) const override;
    // The 18 x 10 cells over the arena.
    bool isCellVisible(int column, int row) const override;

    BackgroundScene* scene = nullptr;   // the owning scene, through which the game is reached

private:
    const Game* game() const;
};
