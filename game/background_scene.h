// The arena's one backdrop: a dark gradient, two parallax starfields, dust streaks and the height-map floor.
#pragma once

#include "engine/types.h"
#include "game/height_map.h"

#include <vector>

class Background;
class BackgroundScene;
class Game;
class Renderer;
struct TextureRegion;

constexpr int kGradientEntries = 16;

// One cell of a starfield layer; a null region is an empty cell.
struct BackgroundCell {
    const TextureRegion* region = nullptr;
    int gradientIndex = 0;   // entry of the owner's gradient
    float alpha = 0.0f;
    int flipBits = 0;        // kFlipX mirrors u, kFlipY mirrors v
};

// A grid of sprite cells repeated (or clamped) across the plane.
struct BackgroundLayer {
    // Draws the cells covering the view rectangle (x, y, w, h) plus a margin.
    void draw(Renderer& renderer, float x, float y, float w, float h) const;

    Background* owner = nullptr;   // whose gradient colours the cells; refreshed before each draw
    std::vector<BackgroundCell> cells;   // row-major: column + row * cols
    int cols = 0;
    int rows = 0;
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    float alpha = 1.0f;
    int wrapX = 0;   // 0 repeats, 1 clamps to the edge cell
    int wrapY = 0;
    float parallaxX = 1.0f;
    float parallaxY = 1.0f;
    float originX = 0.0f;
    float originY = 0.0f;
};

// A starfield: layers of cells coloured from one 16-entry gradient.
class Background {
public:
    explicit Background(BackgroundScene* scene) : scene(scene) {}
    // Releases the layers and their cells.
    virtual ~Background() = default;
    // Moves the layers on by dt seconds; the base keeps them still.
    virtual void update(float dt);
    // Draws every layer in order over the view rectangle (x, y, w, h) in arena units.
    virtual void draw(Renderer& renderer, float x, float y, float w, float h);

    // Entry i = from + (to - from) * i / 15 on each channel, truncated.
    void setGradient(Color from, Color to);
    // Four star layers with parallax 0.8, 1.3, 2.0 and 3.2.
    void addStarLayers(int starsPerLayer);

    std::vector<BackgroundLayer> layers;
    Color gradient[kGradientEntries];
    BackgroundScene* scene = nullptr;   // the owning scene
};

// The far stars: all layers stream along the drift angle, nearer layers faster.
class SpaceStarfield : public Background {
public:
    using Background::Background;
    void update(float dt) override;
};

// The level's own stars: four layers drifting at right angles, faded by the transitions.
class LevelStarfield : public Background {
public:
    using Background::Background;
    void update(float dt) override;
};

// A thin kite of dust streaming through a 2160-unit square around the arena centre.
struct DustStreak {
    float x = 0.0f;
    float y = 0.0f;
    float length = 0.0f;
    float speed = 0.0f;
    Color colour;
};

class BackgroundScene {
public:
    // Builds the starfields, the height map and the dust streaks, drawing random values in that order.
    BackgroundScene();
    // The layers and the height map point back at this scene.
    BackgroundScene(const BackgroundScene&) = delete;
    BackgroundScene& operator=(const BackgroundScene&) = delete;

    void update(float dt);
    // Draws the whole backdrop under the current transform: the game's camera, or the menus'
    // three-quarter view of the arena when no game is linked.
    void draw(Renderer& renderer);
    void drawStreaks(Renderer& renderer);
    // The arena rectangle the virtual screen shows.
    Rect viewRect() const;
    // How fast the level stars and the dust streaks move: the game's background speed, eased
    // from 1.5 during the lead-in, and 1.5 without a game.
    float levelSpeedFactor() const;

    Game* game = nullptr;   // the game it follows, not owned; null in the menus
    float driftAngle = 0.0f;
    SpaceStarfield spaceStarfield;
    LevelHeightMap heightMap;
    LevelStarfield levelStarfield;
    std::vector<DustStreak> streaks;
    float scroll = 0.0f;    // distance driving the dust streaks
};

// A layer of 92 x 52 cells of 32 units with n random stars (a cell chosen twice keeps the later).
BackgroundLayer makeStarLayer(Background* owner, int stars);
// The level stars' alpha through the game's transitions; 1 without a game.
float levelStarfieldAlpha(const BackgroundScene& scene);
// The level colour from the arena's origin corner (0) to the far end of its diagonal (1); beyond
// the diagonal the mix stays at the far colour.
Color arenaDistanceColor(float x, float y);

// The application's scene; null until it is built.
extern BackgroundScene* gBackgroundScene;
