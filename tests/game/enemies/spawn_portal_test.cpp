// The spawn portal: its random set-up, when it shows, how its rings grow and fade, and that no
// ring radius goes negative.
#include "game/enemies/spawn_portal.h"

#include "engine/random.h"
#include "engine/renderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds a portal by setting its fields directly instead of calling init, so no random draws are
// used and every field has a known value. The colour's alpha is 255, yet the ring tests expect at
// most 160, so ring alpha does not come straight from this colour.
SpawnPortal portalWithDelay(float delay, Vec2 position, float size) {
    SpawnPortal portal;
    portal.position = position;
    portal.size = size;
    portal.colour = {20, 40, 60, 255};
    portal.duration = 1.5f;
    portal.delay = delay;
    portal.startAngle = 0.5f;
    portal.spin = 1.0f;
    return portal;
}

// The four scripted draws are used in this order: angle, spin size, spin sign, delay. In the first
// run, 32767 sets the angle to 2π, 0 sets the spin size to 0.8, the odd value 3 makes the spin
// positive, and 32767 sets the delay to 0.6.
TEST(SpawnPortalTest, InitDrawsAngleSpinSignAndDelayInOrder) {
    SpawnPortal portal;
    scriptRandomValues({32767, 0, 3, 32767});
    portal.init({10.0f, 20.0f}, Color{1, 2, 3, 4}, 48.0f, 1.5f);
    EXPECT_EQ(portal.position, (Vec2{10.0f, 20.0f}));
    EXPECT_EQ(portal.size, 48.0f);
    EXPECT_EQ(portal.colour, (Color{1, 2, 3, 4}));
    EXPECT_EQ(portal.duration, 1.5f);
    EXPECT_FLOAT_EQ(portal.startAngle, kTwoPi);
    EXPECT_FLOAT_EQ(portal.spin, 0.8f);       // odd draw: turning forward
    EXPECT_FLOAT_EQ(portal.delay, 0.6f);

    // The same portal is initialised again. Each checked field is overwritten: 0 sets the angle to
    // 0, 32767 sets the spin size to 1.0, the even value 2 flips the spin sign, and 0 sets the
    // delay to 0.
    scriptRandomValues({0, 32767, 2, 0});
    portal.init({0.0f, 0.0f}, Color{}, 48.0f, 1.5f);
    EXPECT_EQ(portal.startAngle, 0.0f);
    EXPECT_FLOAT_EQ(portal.spin, -1.0f);      // even draw: turning back
    EXPECT_EQ(portal.delay, 0.0f);
}

// Each row gives a time, the expected ring count, and the expected outer radius and alpha of ring
// 0, the main ring.
struct RingCase {
    float elapsed;
    int count;
    float mainOuter;
    int mainAlpha;
};

TEST(SpawnPortalTest, ShowsAfterItsDelayGrowsToSizeAndFadesAtTheEnd) {
    // Delay 0.3 of 1.5: progress p = (elapsed - 0.3) / 1.2; full size 32 x 1.1 from p = 0.5.
    const RingCase cases[] = {
        {0.29f, 0, 0.0f, 0},
        {0.3f, 6, 0.0f, 160},
        {0.45f, 6, 35.2f * (0.25f + 0.25f * std::sin(0.25f * kPi)), 160},   // p 0.125: growing
        {0.75f, 6, 35.2f * (0.75f + 0.75f * std::sin(0.75f * kPi)), 160},   // p 0.375: swollen
        {0.9f, 6, 35.2f, 160},
        {1.2f, 6, 35.2f, 160},
        {1.38f, 6, 35.2f, 160},
        {1.44f, 6, 35.2f, 80},
        {1.5f, 6, 35.2f, 0},
    };
    // Each case builds a fresh portal, so no state carries over between rows.
    for (const RingCase& c : cases) {
        SpawnPortal portal = portalWithDelay(0.3f, {300.0f, 200.0f}, 32.0f);
        portal.elapsed = c.elapsed;
        PortalRing rings[kPortalRingCount];
        // rings() returns how many entries it filled. Before the delay ends it returns 0, and the
        // array contents are then not checked.
        ASSERT_EQ(portal.rings(rings), c.count) << c.elapsed;
        if (c.count == 0) {
            continue;
        }
        EXPECT_NEAR(rings[0].outerRadius, c.mainOuter, 1e-3f) << c.elapsed;
        // The inner radius is the outer radius minus 8, clamped at zero. At elapsed 0.3 the outer
        // radius is 0, so the inner radius must be 0, not −8.
        EXPECT_NEAR(rings[0].innerRadius, std::max(c.mainOuter - 8.0f, 0.0f), 1e-3f) << c.elapsed;
        // The tolerance of 1 allows for rounding in the fade. The rows put the fade between 1.38
        // and 1.5: alpha is 160 at 1.38, 80 halfway at 1.44, and 0 at the end.
        EXPECT_NEAR(rings[0].alpha, c.mainAlpha, 1) << c.elapsed;
        EXPECT_EQ(rings[0].centre, (Vec2{300.0f, 200.0f}));
    }
}

// With the portal placed at (720, 400), the trailing rings line up with the main ring at every
// sampled time. Every ring also shares ring 0's rotation.
TEST(SpawnPortalTest, TrailingRingsAreConcentricAtTheArenaCentre) {
    SpawnPortal portal = portalWithDelay(0.0f, {720.0f, 400.0f}, 40.0f);
    for (float elapsed : {0.0f, 0.4f, 0.8f, 1.2f}) {
        portal.elapsed = elapsed;
        PortalRing rings[kPortalRingCount];
        ASSERT_EQ(portal.rings(rings), kPortalRingCount);
        for (const PortalRing& ring : rings) {
            EXPECT_EQ(ring.centre, (Vec2{720.0f, 400.0f})) << elapsed;
            EXPECT_EQ(ring.rotation, rings[0].rotation);
        }
    }
}

TEST(SpawnPortalTest, TrailingRingsComeFromTheArenaCentre) {
    // At the start the first trailing ring sits 0.7 of the way back toward the arena centre.
    SpawnPortal portal = portalWithDelay(0.0f, {0.0f, 0.0f}, 40.0f);
    // With the portal at the origin, 504 = 0.7 × 720 and 280 = 0.7 × 400. These numbers place the
    // arena centre at (720, 400).
    portal.elapsed = 0.0f;
    PortalRing rings[kPortalRingCount];
    ASSERT_EQ(portal.rings(rings), kPortalRingCount);
    EXPECT_NEAR(rings[1].centre.x, 504.0f, 1e-3f);
    EXPECT_NEAR(rings[1].centre.y, 280.0f, 1e-3f);
    EXPECT_EQ(rings[1].alpha, 0);
    // The second is 0.15 / 0.75 through its cycle: closer, larger, brighter.
    EXPECT_NEAR(rings[2].centre.x, 504.0f * 0.64f, 1e-2f);
    // int() truncates 64 × 0.2 = 12.8 to 12, so this is an exact match.
    EXPECT_EQ(rings[2].alpha, int(64.0f * 0.2f));
}

// Each size is stepped from the end of the delay to 0.2 + 130 × 0.01 = 1.5. The small sizes 4 and
// 8 give outer radii below 8, where subtracting 8 would go negative without the clamp.
TEST(SpawnPortalTest, NoRingRadiusIsEverNegative) {
    for (float size : {4.0f, 8.0f, 24.0f, 64.0f}) {
        SpawnPortal portal = portalWithDelay(0.2f, {100.0f, 700.0f}, size);
        for (int step = 0; step <= 130; ++step) {
            portal.elapsed = 0.2f + float(step) * 0.01f;
            PortalRing rings[kPortalRingCount];
            const int count = portal.rings(rings);
            for (int i = 0; i < count; ++i) {
                EXPECT_GE(rings[i].innerRadius, 0.0f) << size << " " << portal.elapsed << " ring " << i;
                EXPECT_GE(rings[i].outerRadius, rings[i].innerRadius) << size << " " << portal.elapsed;
                EXPECT_GE(rings[i].alpha, 0);
                EXPECT_LE(rings[i].alpha, 160);
            }
        }
    }
}

// The expected total is 6 rings × 6 sides × 2 triangles × 3 vertices = 216 vertices. At elapsed
// 0.75 the first vertex carries the portal colour with alpha 160.
TEST(SpawnPortalTest, DrawsSixHexagonalRingsInThePortalColour) {
    Renderer renderer(10000);
    SpawnPortal portal = portalWithDelay(0.0f, {300.0f, 200.0f}, 32.0f);
    portal.elapsed = 0.75f;
    portal.draw(renderer);
    ASSERT_EQ(renderer.vertices.size(), std::size_t(6 * 6 * 2 * 3));
    const Vertex& first = renderer.vertices[0];
    EXPECT_EQ(first.colour, (Color{20, 40, 60, 160}));

    // Elapsed 0.1 is before the new delay of 0.2, so the portal is hidden and draw() adds nothing.
    renderer.vertices.clear();
    portal.elapsed = 0.1f;
    portal.delay = 0.2f;
    portal.draw(renderer);
    EXPECT_TRUE(renderer.vertices.empty());
}

} // namespace
