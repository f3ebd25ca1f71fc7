// The background floor: its generated heights, the travelling wave and ripples, and its shaded drawing.
#include "game/height_map.h"

#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "game/background_scene.h"
#include "game/game.h"
#include "game/palette.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Base heights always stay within +-40 after displaceHeight's clamp.
constexpr float kMaxHeight = 40.0f;
constexpr float kWaveHeight = 20.0f;
constexpr float kWaveDiagonal = 1520.0f;   // x + y across which the wave's phase runs once
// Negative, so a ripple presses the surface down rather than up.
constexpr float kRippleDepth = -80.0f;
// Darkening toward black runs from 0.3 at rest to 0.3 + 0.45 = 0.75 once the hit-stop or superbeam
// timer reaches 0.7.
constexpr float kNoDarkening = 0.3f;
constexpr float kHitStopDarkening = 0.45f;
constexpr float kFullDarkTimer = 0.7f;
constexpr float kArenaHeight = 800.0f;
constexpr float kVariantShade = 0.25f;
// Cells whose shrink factor reaches this value are skipped rather than drawn as slivers.
constexpr float kSkippedShrink = 0.98f;
// 18 x 10 cells of 80 units cover 1440 x 800, the extent also used in
// LevelHeightMap::shrinkFactor.
constexpr int kArenaCellColumns = 18;
constexpr int kArenaCellRows = 10;

// Uniform over [-40, 40).
float randomHeight() {
    return 2.0f * kMaxHeight * randomUnit() - kMaxHeight;
}

float randomJitter() {
    return 20.0f * randomUnit() - 10.0f;
}

// How deep a ripple of life fraction p dents: rising over its first quarter, dying away after.
float rippleSwell(float p) {
    if (p < 0.0f || p >= 1.0f) {
        return 0.0f;
    }
    if (p < 0.25f) {
        return std::sin(p * 4.0f * kHalfPi);
    }
    return std::cos((p - 0.25f) / 0.75f * kHalfPi);
}

Point3 operator-(const Point3& a, const Point3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Point3 cross(const Point3& a, const Point3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Moves each corner toward the centroid by the fraction shrink; 0.5 halves every corner's distance
// to the centre.
void shrinkTowardCentroid(Point3 corners[3], float shrink) {
    const Point3 centre{(corners[0].x + corners[1].x + corners[2].x) / 3.0f,
                        (corners[0].y + corners[1].y + corners[2].y) / 3.0f,
                        (corners[0].z + corners[1].z + corners[2].z) / 3.0f};
    const float keep = 1.0f - shrink;
    for (int i = 0; i < 3; ++i) {
        corners[i] = {centre.x + (corners[i].x - centre.x) * keep, centre.y + (corners[i].y - centre.y) * keep,
                      centre.z + (corners[i].z - centre.z) * keep};
    }
}

}  // namespace

// The normal comes from the cross product of two edges. Its sign is flipped so it points toward
// +z, and it is then dotted with the unit vector (1, 1, 1) / sqrt(3), with the result clamped to 0
// to 1.
float faceShade(const Point3& p1, const Point3& p2, const Point3& p3) {
    Point3 n = cross(p1 - p2, p2 - p3);
    float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // A zero-area face has a zero normal, so keeping the length at 1 makes the shade 0 instead of
    // 0 / 0.
    if (length == 0.0f) {
        length = 1.0f;
    }
    const float facing = n.z < 0.0f ? -1.0f : 1.0f;
    const float light = 1.0f / std::sqrt(3.0f);
    const float shade = facing * (n.x + n.y + n.z) / length * light;
    // Also turns a NaN from non-finite corners into no light.
    if (!(shade > 0.0f)) {
        return 0.0f;
    }
    return std::min(shade, 1.0f);
}

// The base map draws every triangle at half size about its centre.
float HeightMap::shrinkFactor(int, int) const {
    return 0.5f;
}

bool HeightMap::isCellVisible(int, int) const {
    return true;
}

// Resets the wave clock, lays out jittered points with z = 0, gives the four corners random
// heights, then lets subdivide fill the rest from them.
void HeightMap::generate(float x0, float y0) {
    clock = 0.0f;
    for (int row = 0; row < kHeightGridSize; ++row) {
        for (int column = 0; column < kHeightGridSize; ++column) {
            const float jitterX = randomJitter();
            const float jitterY = randomJitter();
            point(column, row) = {x0 + kHeightGridSpacing * float(column) + jitterX,
                                  y0 + kHeightGridSpacing * float(row) + jitterY, 0.0f};
        }
    }
    const int last = kHeightGridSize - 1;
    point(0, 0).z = randomHeight();
    point(last, 0).z = randomHeight();
    point(0, last).z = randomHeight();
    point(last, last).z = randomHeight();
    subdivide(0, 0, kHeightGridSize, kHeightGridSize);
}

void HeightMap::displaceHeight(int column, int row, float scale) {
    float& z = point(column, row).z;
    z = std::clamp(z + randomHeight() * scale, -kMaxHeight, kMaxHeight);
}

// Edge points shared by neighbouring blocks are set again by each of them; the last write wins.
void HeightMap::subdivide(int a, int b, int n, int m) {
    // The top-left, top-right and bottom-left quarters recurse; the bottom-right quarter continues
    // in this loop. E.g. a 19 x 19 block has its midpoints at column and row 9 and splits into
    // four 10 x 10 blocks that share that row and column.
    while (m >= 3) {
        const int mc = a + n / 2;
        const int mr = b + m / 2;
        const int lc = a + n - 1;
        const int lr = b + m - 1;
        const float top = (point(a, b).z + point(lc, b).z) * 0.5f;
        const float bottom = (point(a, lr).z + point(lc, lr).z) * 0.5f;
        const float left = (point(a, b).z + point(a, lr).z) * 0.5f;
        const float right = (point(lc, b).z + point(lc, lr).z) * 0.5f;
        point(mc, b).z = top;
        point(mc, lr).z = bottom;
        point(a, mr).z = left;
        point(lc, mr).z = right;
        point(mc, mr).z = (top + bottom + left + right) * 0.25f;

        // Displacement shrinks with block size: the first pass uses scale 1 (+-40), and a 10-point
        // block uses 10/19, about 0.53.
        const float scale = float(std::max(n, m)) / float(kHeightGridSize);
        displaceHeight(mc, b, scale);
        displaceHeight(mc, lr, scale);
        displaceHeight(a, mr, scale);
        displaceHeight(lc, mr, scale);
        displaceHeight(mc, mr, scale);

        const int leftWidth = mc - a + 1;
        const int rightWidth = lc - mc + 1;
        if (leftWidth > 2) {
            subdivide(a, b, leftWidth, mr - b + 1);
        }
        if (rightWidth > 2) {
            subdivide(mc, b, rightWidth, mr - b + 1);
        }
        if (leftWidth > 2) {
            subdivide(a, mr, leftWidth, lr - mr + 1);
        }
        // A bottom-right quarter only two points wide has no midpoints left, so the walk ends.
        if (rightWidth <= 2) {
            return;
        }
        a = mc;
        b = mr;
        n = rightWidth;
        m = lr - mr + 1;
    }
}

void HeightMap::update(float dt) {
    clock += dt;
    // Swap-and-pop removal: ripple order is not kept. i is not advanced after a removal, so the
    // ripple moved into slot i is aged in the same pass.
    for (std::size_t i = 0; i < ripples.size();) {
        ripples[i].time += dt;
        if (ripples[i].time >= ripples[i].duration) {
            ripples[i] = ripples.back();
            ripples.pop_back();
            continue;
        }
        ++i;
    }
}

float HeightMap::heightAt(float x, float y) const {
    // The phase runs along x + y. E.g. point (760, 0) gives phase 0.5, a half-cycle behind the
    // origin, so the wave sweeps diagonally across the grid.
    const float phase = std::clamp((x + y) / kWaveDiagonal, 0.0f, 1.0f);
    float height = kWaveHeight * std::sin(2.0f * clock + kTwoPi * phase);
    for (const Ripple& ripple : ripples) {
        const float dx = x - ripple.x;
        const float dy = y - ripple.y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        const float p = ripple.time / ripple.duration;
        // The ring's front grows linearly from 0 to the ripple's radius over its duration.
        const float front = ripple.radius * p;
        // Only where the ring has passed; this also keeps front above 0 for the division.
        if (front > distance) {
            // At the ripple's centre the profile is sin(pi/2) = 1, the full dent. At the front it
            // is sin(3pi/2) = -1, giving 0, so the dent is deepest at the centre and fades to
            // nothing at the ring.
            const float profile = 0.5f + 0.5f * std::sin((distance / front + 0.5f) * kPi);
            height += profile * rippleSwell(p) * kRippleDepth * ripple.amplitude;
        }
    }
    return height;
}

Color HeightMap::shadedColor(float x, float y, float shade) const {
    return lerpColor(pointColor(x, y), shade, variantColor(x, y));
}

Point3 HeightMap::liftedCorner(int column, int row) const {
    const Point3& p = point(column, row);
    const float z = p.z + heightAt(p.x, p.y);
    // Height shows as a shift down and right: z = 40 moves the point 10 units along each axis.
    return {p.x + z / 4.0f, p.y + z / 4.0f, z};
}

void HeightMap::drawFace(Renderer& renderer, Point3 corners[3], float shrink) const {
    if (shrink > 0.0f) {
        shrinkTowardCentroid(corners, shrink);
    }
    // One shade serves the whole face, but each corner gets its own colour, so the arena's
    // vertical gradient still runs across the triangle.
    const float shade = faceShade(corners[0], corners[1], corners[2]);
    const Color c0 = shadedColor(corners[0].x, corners[0].y, shade);
    const Color c1 = shadedColor(corners[1].x, corners[1].y, shade);
    const Color c2 = shadedColor(corners[2].x, corners[2].y, shade);
    renderer.addGradientTriangle(c0, c1, c2, corners[0].x, corners[0].y, corners[1].x, corners[1].y, corners[2].x,
                                 corners[2].y);
}

void HeightMap::drawCell(Renderer& renderer, int column, int row) {
    if (!isCellVisible(column, row)) {
        return;
    }
    const float shrink = shrinkFactor(column, row);
    // Checked before the corners are computed, so fully shattered cells cost nothing.
    if (shrink >= kSkippedShrink) {
        return;
    }
    const Point3 v00 = liftedCorner(column, row);
    const Point3 v10 = liftedCorner(column + 1, row);
    const Point3 v01 = liftedCorner(column, row + 1);
    const Point3 v11 = liftedCorner(column + 1, row + 1);
    // The cell is split along its v10-v01 diagonal into two triangles.
    Point3 first[3] = {v00, v10, v01};
    Point3 second[3] = {v10, v11, v01};
    drawFace(renderer, first, shrink);
    drawFace(renderer, second, shrink);
}

void HeightMap::draw(Renderer& renderer) {
    // 19 points per side give 18 cells per side.
    for (int row = 0; row < kHeightGridSize - 1; ++row) {
        for (int column = 0; column < kHeightGridSize - 1; ++column) {
            drawCell(renderer, column, row);
        }
    }
}

const Game* LevelHeightMap::game() const {
    return scene != nullptr ? scene->game : nullptr;
}

Color LevelHeightMap::pointColor(float, float y) const {
    float darkening = kNoDarkening;
    if (const Game* g = game()) {
        // The larger of the two timers sets the darkness. E.g. a timer of 0.35 gives depth 0.5 and
        // darkening 0.3 + 0.225 = 0.525.
        const float timer = std::max(g->player.hitStop, g->player.superbeamStart);
        const float depth = timer > kFullDarkTimer ? 1.0f : timer / kFullDarkTimer;
        darkening = kNoDarkening + kHitStopDarkening * depth;
    }
    const Color top = lerpColor(kLevelTopColor, darkening, kBlack);
    const Color bottom = lerpColor(kLevelBottomColor, darkening, kBlack);
    // The colour blends from top to bottom with y / 800, clamped so points beyond the arena keep
    // the end colours.
    return lerpColor(top, std::clamp(y / kArenaHeight, 0.0f, 1.0f), bottom);
}

// The variant is pointColor taken a further quarter of the way to black, so lit faces darken by up
// to that amount.
Color LevelHeightMap::variantColor(float x, float y) const {
    return lerpColor(pointColor(x, y), kVariantShade, kBlack);
}

// reach = 1.2 * lift * the 1440 x 800 diagonal (about 1647.3). Cells whose fraction of reach is
// below lift return 1 and are skipped; beyond that, shrink falls linearly to 0 at reach. E.g. lift
// 0.5 gives reach about 988.4: distance 400 is skipped, and distance 741 (f = 0.75) shrinks by
// 0.5. Distance is measured from the unjittered corner at (80 * column, 80 * row).
float LevelHeightMap::shrinkFactor(int column, int row) const {
    const Game* g = game();
    if (g == nullptr) {
        return 0.0f;
    }
    const float lift = g->transitionLift();
    if (lift == 0.0f) {
        return 0.0f;
    }
    const float reach = 1.2f * lift * std::sqrt(1440.0f * 1440.0f + 800.0f * 800.0f);
    const float dx = g->player.position.x - kHeightGridSpacing * float(column);
    const float dy = g->player.position.y - kHeightGridSpacing * float(row);
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (distance >= reach) {
        return 0.0f;
    }
    const float f = distance / reach;
    // A full lift takes the whole reach, even where the quotient rounds up to 1.
    if (f < lift || lift >= 1.0f) {
        return 1.0f;
    }
    return 1.0f - (f - lift) / (1.0f - lift);
}

bool LevelHeightMap::isCellVisible(int column, int row) const {
    // The grid holds 18 x 18 cells, but only the first 18 columns and 10 rows are drawn.
    return column < kArenaCellColumns && row < kArenaCellRows;
}
