// The camera: the view at rest and at the arena's edges, look-ahead pulls, zoom, focus, easing and reactions.
#include "game_test_support.h"

#include "engine/window.h"
#include "game/camera.h"
#include "support/case_names.h"

#include <cmath>
#include <string>

namespace {

using CameraTest = GameFixture;

// One resting case: the ship's position and the top-left corner the view should take. With the
// 1280 x 668 view, the centre case puts the ship at (720, 400) and the corner at (80, 66), so the
// view's centre is 80 + 640 by 66 + 334, exactly on the ship.
struct RestCase {
    const char* name;
    float x;
    float y;
    float viewX;
    float viewY;
};

class CameraRestTest : public GameFixture, public ::testing::WithParamInterface<RestCase> {};

TEST_P(CameraRestTest, ViewStopsAtTheMarginsBeyondTheArena) {
    const RestCase& c = GetParam();
    game->player.position = {c.x, c.y};
    game->updateCameraTarget();
    // The target is read right after updateCameraTarget, before any easing, so viewRect is already
    // the clamped goal.
    EXPECT_NEAR(game->viewRect.x, c.viewX, 1e-3f) << c.name;
    EXPECT_NEAR(game->viewRect.y, c.viewY, 1e-3f) << c.name;
    EXPECT_FLOAT_EQ(game->viewRect.w, 1280.0f) << c.name;
    EXPECT_FLOAT_EQ(game->viewRect.h, 668.0f) << c.name;
    // Eased over time, the camera settles on the target at zoom 1.
    for (int i = 0; i < 200; ++i) {
        // 200 steps of 1/30 s is about 6.7 s, long enough for the easing to come within 0.01 of
        // the target.
        game->followCamera(1.0f / 30.0f);
    }
    EXPECT_NEAR(game->viewCentre.x, c.viewX + 640.0f, 0.01f) << c.name;
    EXPECT_NEAR(game->viewCentre.y, c.viewY + 334.0f, 0.01f) << c.name;
    EXPECT_NEAR(game->viewZoom, 1.0f, 1e-5f) << c.name;
    Vec2 p = game->cameraPosition();
    // cameraPosition rounds the eased centre to whole units when no shake or kill push applies.
    EXPECT_FLOAT_EQ(p.x, std::round(game->viewCentre.x)) << c.name;
    EXPECT_FLOAT_EQ(p.y, std::round(game->viewCentre.y)) << c.name;
}

// The corner cases show the margin: the view stops 88 beyond the arena on each side, so -88 at the
// top left and 248 + 1280 = 1528, 220 + 668 = 888 at the bottom right.
INSTANTIATE_TEST_SUITE_P(Table, CameraRestTest,
                         ::testing::Values(RestCase{"centre", 720.0f, 400.0f, 80.0f, 66.0f},
                                           RestCase{"top left corner", 30.0f, 30.0f, -88.0f, -88.0f},
                                           RestCase{"bottom right corner", 1430.0f, 790.0f, 248.0f, 220.0f},
                                           RestCase{"bottom left corner", 30.0f, 790.0f, -88.0f, 220.0f},
                                           RestCase{"top edge", 720.0f, 30.0f, 80.0f, -88.0f}),
                         CaseNamed());

// The virtual screen's size for one test, put back after it.
class ScreenSize {
public:
    // Saves the globals before overwriting them, so the destructor can put back whatever the
    // fixture had.
    ScreenSize(int width, int height) : width_(gVirtualWidth), height_(gVirtualHeight) {
        gVirtualWidth = width;
        gVirtualHeight = height;
    }
    ~ScreenSize() {
        gVirtualWidth = width_;
        gVirtualHeight = height_;
    }
    // Copying is deleted so the old size is restored exactly once, when the one owner leaves
    // scope.
    ScreenSize(const ScreenSize&) = delete;
    ScreenSize& operator=(const ScreenSize&) = delete;

private:
    int width_;
    int height_;
};

struct ClampCase {
    const char* name;
    int screenWidth;   // virtual units
    float zoom;
    Vec2 ship;
    Vec2 centre;
    int screenHeight = 720;
};

class CameraClampTest : public GameFixture, public ::testing::WithParamInterface<ClampCase> {};

// A view wider than the arena and both margins (1616) shows the arena in its middle, wherever the ship
// is across, and one taller than them (976) up and down; along the other axis it follows as any view
// does. A view shorter than them stops at the margins.
TEST_P(CameraClampTest, AViewLongerThanTheArenaAndItsMarginsCentresTheArenaThatWay) {
    const ClampCase& c = GetParam();
    const ScreenSize screen(c.screenWidth, c.screenHeight);
    // clampViewCentre reads gVirtualWidth and gVirtualHeight, so it must be called while `screen`
    // is alive.
    const Vec2 centre = clampViewCentre(c.zoom, c.ship.x, c.ship.y);
    EXPECT_NEAR(centre.x, c.centre.x, 1e-3f);
    EXPECT_NEAR(centre.y, c.centre.y, 1e-3f);
}

// Worked 21:9 rows: 1706 is wider than 1616, so x stays at 720. The view is still 668 tall, so a
// ship at y 790 gives 888 - 334 = 554 and one at y 10 gives -88 + 334 = 246. In the 4:3 rows, 552
// = -88 + 640 and 434 = 888 - 454.
INSTANTIATE_TEST_SUITE_P(
    Table, CameraClampTest,
    ::testing::Values(ClampCase{"21 to 9 ship left", 1706, 1.0f, {30.0f, 400.0f}, {720.0f, 400.0f}},
                      ClampCase{"21 to 9 ship bottom right", 1706, 1.0f, {1430.0f, 790.0f}, {720.0f, 554.0f}},
                      ClampCase{"21 to 9 ship top", 1706, 1.0f, {900.0f, 10.0f}, {720.0f, 246.0f}},
                      ClampCase{"32 to 9", 2560, 1.0f, {1430.0f, 400.0f}, {720.0f, 400.0f}},
                      // 2560 x 1336: wider and taller than the arena and its margins.
                      ClampCase{"16 to 9 zoomed out to half", 1280, 0.5f, {30.0f, 790.0f}, {720.0f, 400.0f}},
                      // 1280 x 908 at 4:3: shorter than the arena and its margins, and 1056 tall zoomed out.
                      ClampCase{"4 to 3 ship bottom left", 1280, 1.0f, {30.0f, 790.0f}, {552.0f, 434.0f}, 960},
                      ClampCase{"4 to 3 zoomed out", 1280, 0.86f, {30.0f, 790.0f}, {-88.0f + 640.0f / 0.86f, 400.0f}, 960},
                      // 1706 / 1.1 = 1551 wide: narrower than the arena and its margins.
                      ClampCase{"21 to 9 zoomed in", 1706, 1.1f, {30.0f, 400.0f}, {-88.0f + 1706.0f / 2.2f, 400.0f}},
                      ClampCase{"16 to 9 ship left", 1280, 1.0f, {30.0f, 400.0f}, {552.0f, 400.0f}}),
    CaseNamed());

// On a 21:9 screen the camera settles with the arena centred across, whether the ship is at the
// left or the right, and still follows it down.
TEST_F(CameraTest, OnAWideScreenTheCameraSettlesWithTheArenaCentredAcross) {
    // 1706 is wider than 1616, so x must settle at 720 for both ships while y follows the ship to
    // the top or bottom margin.
    const ScreenSize screen(1706, 720);
    for (const Vec2 ship : {Vec2{30.0f, 30.0f}, Vec2{1430.0f, 790.0f}}) {
        SCOPED_TRACE(std::to_string(ship.x));
        game->player.position = ship;
        for (int i = 0; i < 200; ++i) {
            game->followCamera(1.0f / 30.0f);
        }
        EXPECT_NEAR(game->viewRect.x + game->viewRect.w * 0.5f, 720.0f, 1e-3f);
        EXPECT_NEAR(game->viewCentre.x, 720.0f, 0.01f);
        EXPECT_NEAR(game->viewCentre.y, ship.y < 400.0f ? -88.0f + 334.0f : 888.0f - 334.0f, 0.01f);
        EXPECT_FLOAT_EQ(game->cameraPosition().x, 720.0f);
    }
}

struct ZoomCase {
    const char* name;
    std::vector<Vec2> offsets;
    bool superbeam;
    float zoom;
};

class CameraZoomTest : public GameFixture, public ::testing::WithParamInterface<ZoomCase> {};

// Zoom stays 1 up to a reach of 128 and then falls linearly to the 0.86 floor at 384: 256 gives 1
// - 128 / 256 x 0.14 = 0.93. A running SUPERBEAM holds it at most 0.95 even at rest.
TEST_P(CameraZoomTest, ZoomFromTheLookAheadReach) {
    const ZoomCase& c = GetParam();
    game->player.superbeamTimer = c.superbeam ? 3.0f : 0.0f;
    EXPECT_NEAR(game->cameraZoomFor(c.offsets), c.zoom, 1e-6f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CameraZoomTest,
    ::testing::Values(ZoomCase{"none", {}, false, 1.0f}, ZoomCase{"short", {{128.0f, 0.0f}}, false, 1.0f},
                      ZoomCase{"half way", {{256.0f, 0.0f}}, false, 0.93f},
                      ZoomCase{"full", {{384.0f, 0.0f}}, false, 0.86f},
                      ZoomCase{"beyond", {{1000.0f, 0.0f}}, false, 0.86f},
                      ZoomCase{"cancelling pulls keep the longest", {{200.0f, 0.0f}, {-200.0f, 0.0f}}, false,
                               1.0f - 72.0f / 256.0f * 0.14f},
                      ZoomCase{"summed pulls", {{200.0f, 0.0f}, {200.0f, 0.0f}}, false, 1.0f - 212.0f / 256.0f * 0.14f},
                      ZoomCase{"superbeam at rest", {}, true, 0.95f},
                      ZoomCase{"superbeam full", {{384.0f, 0.0f}}, true, 0.86f}),
    CaseNamed());

// The look-ahead always yields three offsets: travel, beam and the enemy and trinket pull, in that
// order, as the other tests index them.
TEST_F(CameraTest, LookAheadAtRestIsZero) {
    std::vector<Vec2> offsets;
    game->cameraLookAhead(offsets);
    ASSERT_EQ(offsets.size(), 3u);
    for (Vec2 v : offsets) {
        EXPECT_FLOAT_EQ(v.x, 0.0f);
        EXPECT_FLOAT_EQ(v.y, 0.0f);
    }
}

TEST_F(CameraTest, LookAheadOfTravelAndBeam) {
    game->player.velocity = {0.0f, 360.0f};
    game->player.beamHitting = true;
    game->player.beamHitTimer = 0.75f;
    game->player.beamHitPoint = {1000.0f, 400.0f};
    std::vector<Vec2> offsets;
    game->cameraLookAhead(offsets);
    // A velocity of 360 downward gives a travel offset of 128, and a beam hit at x 1000 gives a
    // beam offset of 96.
    EXPECT_FLOAT_EQ(offsets[0].y, 128.0f);
    EXPECT_FLOAT_EQ(offsets[1].x, 96.0f);
    game->player.beamHitTimer = 0.3f;   // fading: 2 x 0.4
    game->player.superbeamTimer = 2.0f;
    game->cameraLookAhead(offsets);
    // The beam offset is scaled by the fade and then by 1.35 while the SUPERBEAM runs.
    EXPECT_NEAR(offsets[1].x, 96.0f * 0.8f * 1.35f, 1e-3f);
}

struct PullCase {
    const char* name;
    std::vector<int> enemyTypes;   // each placed 300 to the right of the Player
    int diamondsLeft;              // diamonds placed 300 to the left
    float pullX;
};

class CameraPullTest : public GameFixture, public ::testing::WithParamInterface<PullCase> {};

// Offset 2 is the summed pull. An enemy 300 to the right pulls 160, a beamer (type 5) pulls 160 x
// 1.5625 / 1.75, and a diamond 300 to the left pulls -80.
TEST_P(CameraPullTest, EnemiesAndTrinketsPullByTheirLengths) {
    const PullCase& c = GetParam();
    for (int type : c.enemyTypes) {
        addEnemy(type, 1020.0f, 400.0f);
    }
    for (int i = 0; i < c.diamondsLeft; ++i) {
        game->trinkets.push_back(new TestTrinket(game, TrinketKind::Diamond, 420.0f, 400.0f));
    }
    std::vector<Vec2> offsets;
    game->cameraLookAhead(offsets);
    EXPECT_NEAR(offsets[2].x, c.pullX, 1e-3f) << c.name;
    EXPECT_NEAR(offsets[2].y, 0.0f, 1e-4f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, CameraPullTest,
                         ::testing::Values(PullCase{"one enemy", {0}, 0, 160.0f},
                                           PullCase{"one beamer", {5}, 0, 160.0f * 1.5625f / 1.75f},
                                           PullCase{"one trinket", {}, 1, -80.0f},
                                           PullCase{"enemy against trinket", {0}, 2, 80.0f}),
                         CaseNamed());

// The focus box spans the ship and the targets, padded by 64 on each side plus 1, so a single
// point gives 129. An optional trinket farther than the reach counts at 936 from the ship, so 100
// + 936 is the right edge. A required one counts at its real x of 2100.
TEST_F(CameraTest, FarTrinketCountsAtReachUnlessRequired) {
    game->player.position = {100.0f, 400.0f};
    TestTrinket* far = new TestTrinket(game, TrinketKind::Cube, 2100.0f, 400.0f);
    game->trinkets.push_back(far);
    Rect box = game->cameraFocusBox();
    EXPECT_FLOAT_EQ(box.x, 36.0f);
    EXPECT_FLOAT_EQ(box.y, 336.0f);
    EXPECT_FLOAT_EQ(box.w, 936.0f + 1.0f + 128.0f);
    EXPECT_FLOAT_EQ(box.h, 129.0f);
    far->required = true;
    box = game->cameraFocusBox();
    EXPECT_FLOAT_EQ(box.w, 2000.0f + 1.0f + 128.0f);
}

// The optional type-7 enemy is nearer, but only the required enemy at (720, 100) enters the box,
// giving y 100 - 64 = 36 and a height of 300 + 129 down to the ship. The trinket with a spawn
// delay is left out.
TEST_F(CameraTest, FocusTakesTheNearestRequiredEnemyAndSkipsWaitingTrinkets) {
    TestEnemy* optional = addEnemy(7, 760.0f, 400.0f);
    optional->required = false;
    addEnemy(0, 720.0f, 100.0f);
    TestTrinket* waiting = new TestTrinket(game, TrinketKind::Cube, 100.0f, 400.0f);
    waiting->spawnDelay = 2.0f;
    game->trinkets.push_back(waiting);
    Rect box = game->cameraFocusBox();
    EXPECT_FLOAT_EQ(box.x, 656.0f);
    EXPECT_FLOAT_EQ(box.y, 36.0f);
    EXPECT_FLOAT_EQ(box.w, 129.0f);
    EXPECT_FLOAT_EQ(box.h, 300.0f + 129.0f);
}

// Even a required trinket at 3000 cannot widen the view past the 0.86 zoom floor: 1280 / 0.86 by
// 668 / 0.86.
TEST_F(CameraTest, FocusZoomNeverDropsBelowTheFloor) {
    TestTrinket* far = new TestTrinket(game, TrinketKind::Cube, 3000.0f, 400.0f);
    far->required = true;
    game->trinkets.push_back(far);
    game->updateCameraTarget();
    EXPECT_NEAR(game->viewRect.w, 1280.0f / 0.86f, 0.01f);
    EXPECT_NEAR(game->viewRect.h, 668.0f / 0.86f, 0.01f);
}

TEST_F(CameraTest, ViewKeepsTheShipAwayFromItsEdge) {
    // A required enemy far to the left pulls the view; the ship on the right edge stays 88 inside.
    game->player.position = {1400.0f, 400.0f};
    // The required enemy at x 40 pulls the box left; the view must still keep 88 on the ship's
    // right.
    addEnemy(0, 40.0f, 400.0f);
    game->updateCameraTarget();
    EXPECT_GE(game->viewRect.x + game->viewRect.w, 1400.0f + 88.0f - 1e-3f);
    EXPECT_LE(game->viewRect.x, 1400.0f - 88.0f);
}

TEST_F(CameraTest, FrozenStepDoesNotMoveTheCamera) {
    game->viewCentre = {500.0f, 300.0f};
    game->viewZoom = 0.9f;
    // With a zero step, followCamera leaves both the centre and the zoom as they were.
    game->followCamera(0.0f);
    EXPECT_FLOAT_EQ(game->viewCentre.x, 500.0f);
    EXPECT_FLOAT_EQ(game->viewCentre.y, 300.0f);
    EXPECT_FLOAT_EQ(game->viewZoom, 0.9f);
}

// During the intro, zoom runs from 0.75 at progress 0 to 1 at progress 1, with viewZoom and
// hitStop ignored. Outside it, hitStop 0.5 multiplies viewZoom by 0.9.
TEST_F(CameraTest, LeadInZoomIgnoresViewZoomAndPunch) {
    game->viewZoom = 0.9f;
    game->player.hitStop = 0.5f;
    game->introActive = true;
    game->introProgress = 0.0f;
    EXPECT_FLOAT_EQ(game->effectiveZoom(), 0.75f);
    game->introProgress = 1.0f;
    EXPECT_FLOAT_EQ(game->effectiveZoom(), 1.0f);
    game->introActive = false;
    EXPECT_NEAR(game->effectiveZoom(), 0.9f * 0.9f, 1e-6f);
}

// With hitStop 0.5 and a hit angle of 0, the camera is offset 64 along +x. Thirty-one steps of
// 1/30 s run the 1 s hitStop down to 0, after which only the kill push of 2.5 times the attractor
// offset and wobble remains.
TEST_F(CameraTest, HitShakesAlongTheHitDirectionForOneSecond) {
    game->player.hitStop = 0.5f;
    game->player.lastHitAngle = 0.0f;
    Vec2 p = game->cameraPosition();
    EXPECT_FLOAT_EQ(p.x, 720.0f + 64.0f);
    EXPECT_FLOAT_EQ(p.y, 400.0f);
    game->player.hitStop = 1.0f;
    for (int i = 0; i < 31; ++i) {
        step(1.0f / 30.0f);
    }
    EXPECT_FLOAT_EQ(game->player.hitStop, 0.0f);
    p = game->cameraPosition();
    EXPECT_FLOAT_EQ(p.x, std::round(game->viewCentre.x - (game->attractorOffset.x + game->attractorWobble.x) * 2.5f));
}

// The kill push moves the camera against the attractor offset, scaled by 2.5: an offset of 10
// gives -25.
TEST_F(CameraTest, KillsPushTheViewAwayFromThem) {
    game->attractorOffset = {10.0f, 0.0f};
    Vec2 p = game->cameraPosition();
    EXPECT_FLOAT_EQ(p.x, 720.0f - 25.0f);
}

// At zoom 1 the centre (720, 400) maps to x 640 and y 334 + 52.
TEST_F(CameraTest, ViewPointAtZoomOne) {
    Vec2 v = game->viewPoint(720.0f, 400.0f);
    EXPECT_FLOAT_EQ(v.x, 640.0f);
    EXPECT_FLOAT_EQ(v.y, 334.0f + 52.0f);
}

// Both enemies lie 100 from x 200, so the earlier entry wins the tie. At 201, b is nearer. An
// empty list yields nullptr.
TEST_F(CameraTest, NearestEntityTakesTheEarlierOnATie) {
    TestEnemy* a = addEnemy(0, 100.0f, 100.0f);
    TestEnemy* b = addEnemy(0, 300.0f, 100.0f);
    std::vector<Entity*> list{a, b};
    EXPECT_EQ(nearestEntity(list, 200.0f, 100.0f), a);
    EXPECT_EQ(nearestEntity(list, 201.0f, 100.0f), b);
    EXPECT_EQ(nearestEntity({}, 0.0f, 0.0f), nullptr);
}

}  // namespace
