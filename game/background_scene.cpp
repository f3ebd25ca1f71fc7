// The arena's backdrop: building its starfields and dust, moving them and drawing the whole scene.
#include "game/background_scene.h"

#include "app/sprite_sheets.h"
#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/window.h"
#include "game/end_of_run.h"
#include "game/game.h"

#include <algorithm>
#include <cmath>

BackgroundScene* gBackgroundScene = nullptr;

namespace {

constexpr Color kSpaceNearColor{0, 0, 128, 255};
constexpr Color kSpaceFarColor{72, 222, 255, 255};
constexpr Color kSkyTopColor{0, 0, 0, 255};
constexpr Color kSkyBottomColor{0, 0, 48, 255};

constexpr int kSpaceStarsPerLayer = 32;
constexpr int kLevelStarsPerLayer = 24;
// One layer is made per entry, so addStarLayers adds four layers; moveLayer multiplies each step
// by this factor, so a 3.2 layer moves four times as far as a 0.8 layer.
constexpr float kStarLayerParallax[] = {0.8f, 1.3f, 2.0f, 3.2f};
constexpr int kStarColumns = 92;
constexpr int kStarRows = 52;
constexpr float kStarCellSize = 32.0f;
constexpr int kFirstStarFrame = 8;
constexpr int kStarFrames = 8;
// draw skips any layer whose alpha is below this, so a layer faded out by the transitions costs no
// quads.
constexpr float kHiddenLayerAlpha = 0.02f;

constexpr float kBaseSpeed = 240.0f;          // arena units per second
constexpr float kLevelDriftShare = 0.2f;      // the level stars drift at a fifth of it
constexpr float kMenuSpeedFactor = 1.5f;
constexpr float kDriftTurnRate = 0.02f;       // radians per second

constexpr int kStreakCount = 50;
// The dust streaks wrap around inside a square of this side, centred on the arena centre in
// drawStreaks.
constexpr float kStreakSquare = 2160.0f;
constexpr float kStreakHalfWidth = 6.0f;
constexpr std::uint8_t kStreakAlpha = 192;

constexpr float kArenaCentreX = 720.0f;
constexpr float kArenaCentreY = 400.0f;
constexpr float kHudBar = 52.0f;
constexpr float kTransitionFade = 0.2f;       // share of the wave-complete transition per fade

// Index j of a row or column of n cells: repeated with a true modulo, or clamped to the edge.
int wrapCellIndex(int j, int n, int wrap) {
    if (wrap == 1) {
        return std::clamp(j, 0, n - 1);
    }
    // C++ % keeps the sign of j, so adding n and taking % again maps negative indices into range:
    // j = -1 with n = 92 gives ((-1) + 92) % 92 = 91, the last column.
    return ((j % n) + n) % n;
}

// A repeating layer looks the same one period further on; keeping its origin within one period
// keeps float precision for sessions of any length.
float keepWithinPeriod(float origin, float period, int wrap) {
    // std::fmod keeps the sign of origin and stays under one period in size: with a period of 92 ×
    // 32 = 2944, an origin of 3000 becomes 56. Clamped layers and zero periods keep the raw
    // origin.
    return wrap == 0 && period > 0.0f ? std::fmod(origin, period) : origin;
}

void moveLayer(BackgroundLayer& layer, float dx, float dy) {
    // The step is scaled by the layer's own parallax: a step of dx = 10 moves a 3.2 layer by 32
    // units and a 0.8 layer by 8.
    layer.originX = keepWithinPeriod(layer.originX + dx * layer.parallaxX, float(layer.cols) * layer.cellWidth,
                                     layer.wrapX);
    layer.originY = keepWithinPeriod(layer.originY + dy * layer.parallaxY, float(layer.rows) * layer.cellHeight,
                                     layer.wrapY);
}

float waveCompleteStarAlpha(float t) {
    // b is the share of the wave-complete transition that has passed; before it starts (b < 0) the
    // stars are fully shown.
    const float b = t / kWaveCompleteDuration;
    if (b < 0.0f) {
        return 1.0f;
    }
    if (b < kTransitionFade) {
        // In the first fifth the alpha falls from 1 to 0 along a quarter sine: b = 0.1 gives 1 -
        // sin(π/4) ≈ 0.29.
        return 1.0f - std::sin(b / kTransitionFade * kHalfPi);
    }
    if (b < 1.0f - kTransitionFade) {
        return 0.0f;
    }
    if (b < 1.0f) {
        // In the last fifth, (b - 0.8) / 0.2 runs from 0 to 1, so the alpha rises from 0 back to 1
        // along 1 - cos.
        return 1.0f - std::cos((b - 0.2f - 0.6f) / kTransitionFade * kHalfPi);
    }
    return 1.0f;
}

float endOfRunStarAlpha(float t) {
    // The fade is linear over the warp span: halfway through it gives 0.5, and the stars stay at 0
    // once the span is over.
    const float b = (t - kEndWarpFull.start) / kEndWarpFull.length;
    if (b < 0.0f) {
        return 1.0f;
    }
    if (b <= 1.0f) {
        return 1.0f - b;
    }
    return 0.0f;
}

}  // namespace

void BackgroundLayer::draw(Renderer& renderer, float x, float y, float w, float h) const {
    // The owner's gradient is needed to colour the cells, so a layer with no owner is skipped
    // along with empty or nearly invisible ones.
    if (alpha < kHiddenLayerAlpha || cols <= 0 || rows <= 0 || owner == nullptr) {
        return;
    }
    // The cell range is one cell wider on each side than the view. The int() cast truncates toward
    // zero, so without this margin the edge cells and negative offsets could leave gaps. With
    // cellHeight 32, originY 0, y 0 and h 800, rows run from -1 up to 25.
    const int firstRow = int((y - originY) / cellHeight) - 1;
    const int endRow = int((y + h - originY) / cellHeight) + 1;
    const int firstColumn = int((x - originX) / cellWidth) - 1;
    const int endColumn = int((x + w - originX) / cellWidth) + 1;
    for (int i = firstRow; i < endRow; ++i) {
        const int row = wrapCellIndex(i, rows, wrapY);
        for (int j = firstColumn; j < endColumn; ++j) {
            // i and j stay unwrapped to place each quad, so a repeating grid tiles across the
            // whole plane; only the lookup into cells is wrapped.
            const BackgroundCell& cell = cells[wrapCellIndex(j, cols, wrapX) + row * cols];
            if (cell.region == nullptr) {
                continue;
            }
            Color colour = owner->gradient[cell.gradientIndex];
            // The drawn alpha is the cell's alpha times the layer's alpha: a cell at 0.4 in a
            // layer at 0.5 gives int(0.4 × 255 × 0.5) = 51.
            colour.a = std::uint8_t(int(cell.alpha * 255.0f * alpha));
            renderer.addQuad(*cell.region, colour, cell.flipBits, float(j) * cellWidth + originX,
                             float(i) * cellHeight + originY, cellWidth, cellHeight);
        }
    }
}

void Background::update(float) {}

void Background::draw(Renderer& renderer, float x, float y, float w, float h) {
    for (BackgroundLayer& layer : layers) {
        // Each layer is pointed at this object just before it draws, so a layer built or copied
        // elsewhere still takes its colours from this gradient.
        layer.owner = this;
        layer.draw(renderer, x, y, w, h);
    }
}

void Background::setGradient(Color from, Color to) {
    const auto channel = [](std::uint8_t a, std::uint8_t b, int i) {
        // For example, going from 0 to 255, entry 5 is int(0 + 255 × 5 / 15) = 85 and entry 15 is
        // exactly 255.
        return std::uint8_t(int(float(a) + float(int(b) - int(a)) * float(i) / float(kGradientEntries - 1)));
    };
    for (int i = 0; i < kGradientEntries; ++i) {
        gradient[i] = {channel(from.r, to.r, i), channel(from.g, to.g, i), channel(from.b, to.b, i),
                       channel(from.a, to.a, i)};
    }
}

void Background::addStarLayers(int starsPerLayer) {
    for (float parallax : kStarLayerParallax) {
        // Layers are pushed in parallax order, so draw paints the slowest layer first and the
        // fastest on top.
        BackgroundLayer layer = makeStarLayer(this, starsPerLayer);
        layer.parallaxX = parallax;
        layer.parallaxY = parallax;
        layers.push_back(std::move(layer));
    }
}

BackgroundLayer makeStarLayer(Background* owner, int stars) {
    BackgroundLayer layer;
    layer.owner = owner;
    layer.cols = kStarColumns;
    layer.rows = kStarRows;
    layer.cellWidth = kStarCellSize;
    layer.cellHeight = kStarCellSize;
    // Every cell starts empty, with a null region; only the cells chosen below get a star.
    layer.cells.resize(std::size_t(kStarColumns * kStarRows));
    for (int n = 0; n < stars; ++n) {
        const int column = randomInt(kStarColumns);
        const int row = randomInt(kStarRows);
        // Star alpha falls between 0.3 and 0.5; the frame is one of the eight sprites starting at
        // kFirstStarFrame.
        const float alpha = 0.3f + 0.2f * randomUnit();
        const int frame = kFirstStarFrame + randomInt(kStarFrames);
        const int gradientIndex = randomInt(kGradientEntries);
        layer.cells[std::size_t(column + row * kStarColumns)] = {&gSpriteTable[frame], gradientIndex, alpha, 0};
    }
    return layer;
}

void SpaceStarfield::update(float dt) {
    const Game* game = scene != nullptr ? scene->game : nullptr;
    // The game's background speed scales the base of 240 units per second; with no game the factor
    // is 1.
    const float speed = kBaseSpeed * (game != nullptr ? game->backgroundSpeed() : 1.0f);
    const float angle = scene != nullptr ? scene->driftAngle : 0.0f;
    // Every space layer moves in the same drift direction; only the parallax in moveLayer makes
    // their speeds differ.
    const float dx = std::cos(angle) * speed * dt;
    const float dy = std::sin(angle) * speed * dt;
    for (BackgroundLayer& layer : layers) {
        moveLayer(layer, dx, dy);
    }
}

void LevelStarfield::update(float dt) {
    const float factor = scene != nullptr ? scene->levelSpeedFactor() : kMenuSpeedFactor;
    const float alpha = scene != nullptr ? levelStarfieldAlpha(*scene) : 1.0f;
    const float drift = scene != nullptr ? scene->driftAngle : 0.0f;
    // For example, factor 1.5 and dt 0.016 give 1.5 × 240 × 0.2 × 0.016 ≈ 1.15 units for this
    // step, before parallax.
    const float distance = factor * kBaseSpeed * kLevelDriftShare * dt;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        BackgroundLayer& layer = layers[i];
        layer.alpha = alpha;
        // Layer i moves at the drift angle plus i quarter turns, so the four layers travel in four
        // perpendicular directions.
        const float angle = float(i) * kHalfPi + drift;
        moveLayer(layer, std::cos(angle) * distance, std::sin(angle) * distance);
    }
}

float levelStarfieldAlpha(const BackgroundScene& scene) {
    if (scene.game == nullptr) {
        return 1.0f;
    }
    switch (scene.game->transition) {
    case TransitionKind::WaveComplete:
        return waveCompleteStarAlpha(scene.game->transitionTime);
    case TransitionKind::EndOfRun:
        return endOfRunStarAlpha(scene.game->transitionTime);
    default:
        return 1.0f;
    }
}

Color arenaDistanceColor(float x, float y) {
    // The diagonal of a 1440 by 800 rectangle, about 1647.3 units.
    const float diagonal = std::sqrt(1440.0f * 1440.0f + 800.0f * 800.0f);
    const float f = std::sqrt(x * x + y * y) / diagonal;
    // The share is capped at 1, so points farther than the diagonal keep the bottom colour.
    return lerpColor(kLevelTopColor, std::min(f, 1.0f), kLevelBottomColor);
}

BackgroundScene::BackgroundScene() : spaceStarfield(this), levelStarfield(this) {
    driftAngle = randomUnit() * kTwoPi;
    // The space gradient must be set before the streaks are built, because each streak copies one
    // of its entries.
    spaceStarfield.setGradient(kSpaceNearColor, kSpaceFarColor);
    spaceStarfield.addStarLayers(kSpaceStarsPerLayer);
    heightMap.scene = this;
    heightMap.generate(0.0f, 0.0f);
    levelStarfield.setGradient(kLevelTopColor, kLevelBottomColor);
    levelStarfield.addStarLayers(kLevelStarsPerLayer);
    scroll = 0.0f;
    streaks.reserve(kStreakCount);
    for (int i = 0; i < kStreakCount; ++i) {
        DustStreak streak;
        streak.y = randomUnit() * kStreakSquare;
        streak.x = randomUnit() * kStreakSquare;
        streak.length = 24.0f + 24.0f * randomUnit();
        streak.speed = 0.75f + 1.25f * randomUnit();
        streak.colour = spaceStarfield.gradient[randomInt(kGradientEntries)];
        streak.colour.a = kStreakAlpha;
        streaks.push_back(streak);
    }
}

float BackgroundScene::levelSpeedFactor() const {
    if (game == nullptr) {
        return kMenuSpeedFactor;
    }
    float factor = game->backgroundSpeed();
    if (game->introActive) {
        // The factor is eased from 1.5 toward the game's speed as the intro goes on: a speed of 3
        // at progress 0.5 gives (3 - 1.5) × 0.5 + 1.5 = 2.25.
        factor = (factor - kMenuSpeedFactor) * game->introProgress + kMenuSpeedFactor;
    }
    return factor;
}

void BackgroundScene::update(float dt) {
    driftAngle += kDriftTurnRate * dt;
    spaceStarfield.update(dt);
    levelStarfield.update(dt);
    heightMap.update(dt);
    // scroll grows without limit; drawStreaks brings each streak's position back into the square
    // by itself.
    scroll += kBaseSpeed * (game != nullptr ? game->backgroundSpeed() : 1.0f) * dt;
}

Rect BackgroundScene::viewRect() const {
    const float w = float(gVirtualWidth);
    const float h = float(gVirtualHeight);
    if (game != nullptr) {
        const float z = game->effectiveZoom();
        const Vec2 c = game->cameraPosition();
        // The shown area is the virtual screen divided by the zoom, so zoom 0.5 shows twice the
        // width. Vertically the rectangle is shifted by the HUD bar, and only the part below the
        // bar is centred on the camera.
        return {c.x - w / (2.0f * z), c.y - kHudBar - (h - kHudBar) / (2.0f * z), w / z, h / z};
    }
    // With no game the view is 4/3 of the screen, the same as zoom 0.75, set around the arena
    // centre.
    return {kArenaCentreX - w * 2.0f / 3.0f, kArenaCentreY - kHudBar - (h - kHudBar) * 2.0f / 3.0f,
            w * 4.0f / 3.0f, h * 4.0f / 3.0f};
}

void BackgroundScene::draw(Renderer& renderer) {
    const Rect view = viewRect();
    const float left = view.x;
    const float top = view.y;
    // One unit is added past the view, so the last row and column of pixels are covered too.
    const float right = view.x + view.w + 1.0f;
    const float bottom = view.y + view.h + 1.0f;
    // The two triangles split the view along its diagonal. Top corners get the top colour and
    // bottom corners the bottom colour, which gives a vertical gradient.
    renderer.addGradientTriangle(kSkyTopColor, kSkyTopColor, kSkyBottomColor, left, top, right, top, right, bottom);
    renderer.addGradientTriangle(kSkyTopColor, kSkyBottomColor, kSkyBottomColor, left, top, right, bottom, left,
                                 bottom);
    // Drawing order, back to front: sky, space stars, dust streaks, height map, level stars.
    spaceStarfield.draw(renderer, left, top, view.w + 1.0f, view.h + 1.0f);
    drawStreaks(renderer);
    heightMap.draw(renderer);
    levelStarfield.draw(renderer, left, top, view.w + 1.0f, view.h + 1.0f);
}

void BackgroundScene::drawStreaks(Renderer& renderer) {
    renderer.pushTransform();
    // The streaks are laid out in a frame centred on the arena and turned by the drift angle, so
    // moving along local x makes them fly along the drift.
    renderer.translate(kArenaCentreX, kArenaCentreY);
    renderer.rotate(driftAngle);
    const float factor = levelSpeedFactor();
    const float half = kStreakSquare * 0.5f;
    for (const DustStreak& streak : streaks) {
        const float v = streak.speed * scroll + streak.x;
        // This subtracts whole squares from v, like fmod, then centres the result: v = 5000 gives
        // 5000 - 2 × 2160 - 1080 = -400. Since x and scroll are not negative, tx stays within
        // [-1080, 1080).
        const float tx = v - std::trunc(v / kStreakSquare) * kStreakSquare - half;
        const float ty = streak.y - half;
        // The streak's length is multiplied by the level speed factor, so streaks stretch as the
        // game speeds up.
        const float head = tx + streak.length * factor;
        renderer.addTriangle(streak.colour, tx, ty, head, ty + kStreakHalfWidth, head + kStreakHalfWidth, ty);
        // This triangle and the one above share the tail and the tip and mirror each other about
        // the streak's line, which makes a kite 12 units wide.
        renderer.addTriangle(streak.colour, tx, ty, head, ty - kStreakHalfWidth, head + kStreakHalfWidth, ty);
    }
    renderer.popTransform();
}
