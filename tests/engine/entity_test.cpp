// Tests of entity movement, the collision interface, shape overlaps and owning lists.
#include "engine/entity.h"

#include "engine/renderer.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// A world with nothing in it.
class EmptyWorld : public World {
public:
    // Every sweep misses, so an entity moves by its whole step; kind 1 is the plain kind the
    // one-way cases below call solid.
    int surfaceKind() override { return 1; }
    bool sweepTest(float, float, float, float, int, WorldHit*) override { return false; }
    bool sweepTest2(float, float, float, float, int, WorldHit*) override { return false; }
    void tick(float) override {}
};

// One recorded sweepTest query: both ends of the segment and the flags passed in.
struct Sweep {
    Vec2 start;
    Vec2 end;
    int flags;
};

// A horizontal line at lineY that stops segments crossing it in either direction; it reports the
// crossing point, a normal against the motion and the index of the query in extra1.
class LineWorld : public World {
public:
    explicit LineWorld(float y, int kind = 1) : lineY(y), kind(kind) {}

    int surfaceKind() override { return kind; }
    // Each query is recorded before it is tested, so tests can check which corners were swept, in
    // what order and with what flags.
    bool sweepTest(float x0, float y0, float x1, float y1, int flags, WorldHit* out) override {
        sweeps.push_back({{x0, y0}, {x1, y1}, flags});
        // Only strict motion across the line counts: a segment resting on lineY or moving along it
        // never hits. Example: y0 = 5, y1 = 25 with lineY = 12 is down.
        const bool down = y0 <= lineY && y1 >= lineY && y1 > y0;
        const bool up = y0 >= lineY && y1 <= lineY && y1 < y0;
        if (!down && !up) {
            return false;
        }
        // Fraction of the segment before the line: from 5 to 25 across 12, t = 7 / 20 = 0.35.
        const float t = (lineY - y0) / (y1 - y0);
        out->position = {x0 + (x1 - x0) * t, lineY};
        out->normal = down ? Vec2{0, -1} : Vec2{0, 1};
        out->sides = down ? kOneWayTopSide : kOneWayBottomSide;
        // The index of this query in sweeps tells the test which corner's hit was kept; extra2 is
        // a fixed value showing that the extras are passed through.
        out->extra1 = int(sweeps.size()) - 1;
        out->extra2 = 77;
        return true;
    }
    bool sweepTest2(float, float, float, float, int, WorldHit*) override { return false; }
    void tick(float) override {}

    float lineY;
    int kind;
    std::vector<Sweep> sweeps;
};

TEST(IntegrateVelocity, AcceleratesOrDragsThenLimits) {
    struct Case {
        const char* name;
        Vec2 velocity;
        Vec2 acceleration;
        float drag;
        float maxSpeed;
        float dt;
        Vec2 expected;
    };
    // Worked rows: drag 300 for 0.5 s removes 150 from a speed of 100 and stops at 0 rather than
    // reversing; {30, 40} has speed 50, drag 10 for 1 s leaves 40, scaled by 0.8 to {24, 32}; a
    // nonzero acceleration skips drag; maxSpeed 0 means no limit, and a dragged 500 - 100 = 400 is
    // still capped at 200.
    const Case cases[] = {
        {"drag stops at exactly zero", {100, 0}, {0, 0}, 300, 0, 0.5f, {0, 0}},
        {"drag stops a diagonal at zero", {-30, 40}, {0, 0}, 300, 0, 0.5f, {0, 0}},
        {"drag slows along the direction", {30, 40}, {0, 0}, 10, 0, 1, {24, 32}},
        {"drag on a resting entity", {0, 0}, {0, 0}, 10, 0, 1, {0, 0}},
        {"acceleration ignores drag", {100, 0}, {0, 10}, 1000, 0, 1, {100, 10}},
        {"no limit without maxSpeed", {0, 0}, {1000, 0}, 0, 0, 10, {10000, 0}},
        {"accelerated speed is limited", {0, 0}, {1000, 0}, 0, 250, 1, {250, 0}},
        {"dragged speed is limited", {0, -500}, {0, 0}, 100, 200, 1, {0, -200}},
        {"below the limit untouched", {100, 0}, {10, 0}, 0, 200, 1, {110, 0}},
    };
    for (const Case& c : cases) {
        const Vec2 v = integrateVelocity(c.velocity, c.acceleration, c.drag, c.maxSpeed, c.dt);
        EXPECT_FLOAT_EQ(v.x, c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(v.y, c.expected.y) << c.name;
    }
}

TEST(IntegrateVelocity, DragNeverReversesAndAxisLimitIsExact) {
    // signbit checks that the stopped value is +0, not -0.
    const Vec2 stopped = integrateVelocity({100, 0}, {0, 0}, 300, 0, 0.5f);
    EXPECT_EQ(stopped.x, 0.0f);
    EXPECT_FALSE(std::signbit(stopped.x));
    Vec2 v{0, 0};
    // 900 for 1/30 s adds 30 a step, far past the cap within 100 steps; the capped y must equal
    // 300 exactly and x must stay exactly 0.
    for (int i = 0; i < 100; ++i) {
        v = integrateVelocity(v, {0, 900}, 0, 300, 1.0f / 30.0f);
    }
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 300.0f);
}

TEST(IntegrateVelocity, DiagonalSpeedGrowsUnboundedOrStopsAtTheLimit) {
    Vec2 free{0, 0};
    Vec2 limited{0, 0};
    // Acceleration {300, -400} has length 500 and, being nonzero, no drag applies: 300 steps of
    // 1/30 s reach about 5000. The limited copy stops at 120 along the same direction (0.6, -0.8),
    // giving {72, -96}.
    for (int i = 0; i < 300; ++i) {
        free = integrateVelocity(free, {300, -400}, 50, 0, 1.0f / 30.0f);
        limited = integrateVelocity(limited, {300, -400}, 50, 120, 1.0f / 30.0f);
    }
    EXPECT_NEAR(std::sqrt(dot(free, free)), 5000.0f, 0.5f);
    EXPECT_FLOAT_EQ(std::sqrt(dot(limited, limited)), 120.0f);
    EXPECT_FLOAT_EQ(limited.x, 72.0f);
    EXPECT_FLOAT_EQ(limited.y, -96.0f);
}

TEST(TopdownEntity, ConstructorsFillTheFields) {
    EmptyWorld world;
    // Arguments are world, shape, width, height, x, y.
    const TopdownEntity e(&world, CircleShape, 20, 8, 5, 6);
    EXPECT_EQ(e.world, &world);
    EXPECT_EQ(e.shape, CircleShape);
    EXPECT_EQ(e.size, (Vec2{20, 8}));
    EXPECT_EQ(e.position, (Vec2{5, 6}));
    EXPECT_TRUE(e.alive);
    EXPECT_FALSE(e.collided);
    EXPECT_EQ(e.collisionSides, 0);
    EXPECT_EQ(e.lastHit.sides, 0);
    EXPECT_EQ(e.colour, (Color{255, 255, 255, 255}));
    EXPECT_EQ(e.velocity, (Vec2{0, 0}));
    EXPECT_EQ(e.acceleration, (Vec2{0, 0}));
    EXPECT_EQ(e.drag, 0.0f);
    EXPECT_EQ(e.maxSpeed, 0.0f);

    // The default entity has no world, a box shape, zero size and the same white colour.
    const TopdownEntity d;
    EXPECT_EQ(d.world, nullptr);
    EXPECT_EQ(d.shape, BoxShape);
    EXPECT_EQ(d.size, (Vec2{0, 0}));
    EXPECT_EQ(d.position, (Vec2{0, 0}));
    EXPECT_TRUE(d.alive);
    EXPECT_EQ(d.colour, (Color{255, 255, 255, 255}));
}

TEST(TopdownEntity, WithoutObstaclesMovesByVelocityTimesStep) {
    EmptyWorld world;
    TopdownEntity e(&world, BoxShape, 10, 10, 100, 200);
    e.velocity = {120, -60};
    e.collided = true;
    e.collisionSides = 5;
    // 0.25 s at {120, -60} moves {30, -15}, to {130, 185}; the collision fields set beforehand are
    // cleared by the update.
    e.update(0.25f);
    EXPECT_EQ(e.position, (Vec2{130, 185}));
    EXPECT_FALSE(e.collided);
    EXPECT_EQ(e.collisionSides, 0);

    // The embedded player may run before it is given a world.
    TopdownEntity loose;
    loose.velocity = {30, 0};
    loose.update(0.5f);
    EXPECT_EQ(loose.position, (Vec2{15, 0}));
    EXPECT_FALSE(loose.collided);
}

TEST(MoveAgainstWorld, SweepsTheFourBoxCornersInOrder) {
    LineWorld world(1000);
    TopdownEntity e(&world, CircleShape, 10, 6, 0, 0);
    // No hit, so moveAgainstWorld returns false and the entity moves by the whole {4, 2}.
    WorldHit out{};
    EXPECT_FALSE(TopdownEntity::moveAgainstWorld(&world, &out, e, 4, 2));
    // The sweeps start from the corners of the box given by half the size, {5, 3} here, even for
    // CircleShape: top-left, top-right, bottom-right, bottom-left, each moved by the whole delta
    // with flags 0.
    ASSERT_EQ(world.sweeps.size(), 4u);
    const Vec2 starts[4] = {{-5, -3}, {5, -3}, {5, 3}, {-5, 3}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(world.sweeps[i].start, starts[i]) << i;
        EXPECT_EQ(world.sweeps[i].end, (starts[i] + Vec2{4, 2})) << i;
        EXPECT_EQ(world.sweeps[i].flags, 0) << i;
    }
    EXPECT_EQ(e.position, (Vec2{4, 2}));
}

TEST(MoveAgainstWorld, NearestCornerHitWinsWithTwoUnitMargin) {
    // Falling onto a floor at y = 12: the upper corners would touch it after 17 units, the lower
    // ones after 7; on equal distances the earlier corner (index 2) stays.
    LineWorld world(12);
    TopdownEntity e(&world, BoxShape, 10, 10, 0, 0);
    WorldHit out{};
    // The kept hit stops 2 units short: the lower corners reach 12 after 7, so the entity moves 7
    // - 2 = 5.
    EXPECT_TRUE(TopdownEntity::moveAgainstWorld(&world, &out, e, 0, 20));
    EXPECT_EQ(out.extra1, 2);
    EXPECT_EQ(out.extra2, 77);
    EXPECT_EQ(out.sides, kOneWayTopSide);
    EXPECT_EQ(out.normal, (Vec2{0, -1}));
    // out.position is rewritten to the entity's new centre, not the crossing point (5, 12) that
    // LineWorld reported for corner 2.
    EXPECT_EQ(out.position, (Vec2{0, 5}));
    EXPECT_EQ(e.position, (Vec2{0, 5}));
}

// update moves by velocity * dt = 40 * 0.5 = 20, the same move as above, records the hit and
// leaves velocity as it was.
TEST(TopdownEntity, UpdateRecordsTheHit) {
    LineWorld world(12);
    TopdownEntity e(&world, BoxShape, 10, 10, 0, 0);
    e.velocity = {0, 40};
    e.update(0.5f);
    EXPECT_TRUE(e.collided);
    EXPECT_EQ(e.collisionSides, kOneWayTopSide);
    EXPECT_EQ(e.lastHit.position, (Vec2{0, 5}));
    EXPECT_EQ(e.position, (Vec2{0, 5}));
    EXPECT_EQ(e.velocity, (Vec2{0, 40}));
}

TEST(MoveAgainstWorld, OneWaySurfacesStopOnlyTheLeadingCorners) {
    // A 10 x 10 box centred on the line at y = 12 straddles it: only its trailing corners cross it.
    struct Case {
        const char* name;
        int kind;
        float startY;
        float dy;
        Vec2 end;
    };
    // Worked rows: starting at 10, the lower corners at y 15 are already past the line and only
    // the upper corners, from 5, cross it after 7, so solid stops at 10 + 5 = 15 and one-way lets
    // the whole 20 through to 30; starting at 14 going up, the lower corners from 19 cross after
    // 7, so solid stops at 14 - 5 = 9 and one-way ends at -6.
    const Case cases[] = {
        {"solid, down, leading corners", 1, 0, 20, {0, 5}},
        {"one-way, down, leading corners", kOneWaySurfaceKind, 0, 20, {0, 5}},
        {"solid, down, trailing corners", 1, 10, 20, {0, 15}},
        {"one-way, down, trailing corners pass", kOneWaySurfaceKind, 10, 20, {0, 30}},
        {"solid, up, leading corners", 1, 20, -20, {0, 19}},
        {"one-way, up, leading corners", kOneWaySurfaceKind, 20, -20, {0, 19}},
        {"solid, up, trailing corners", 1, 14, -20, {0, 9}},
        {"one-way, up, trailing corners pass", kOneWaySurfaceKind, 14, -20, {0, -6}},
    };
    for (const Case& c : cases) {
        LineWorld world(12, c.kind);
        TopdownEntity e(&world, BoxShape, 10, 10, 0, c.startY);
        WorldHit out{};
        // A dropped hit still counts as a hit of the move.
        EXPECT_TRUE(TopdownEntity::moveAgainstWorld(&world, &out, e, 0, c.dy)) << c.name;
        EXPECT_EQ(e.position, c.end) << c.name;
    }
}

// A dropped one-way hit still sets collided, but collisionSides and the normal of lastHit stay
// zero and the entity moves the whole 20.
TEST(MoveAgainstWorld, DroppedOneWayHitLeavesNoSides) {
    LineWorld world(12, kOneWaySurfaceKind);
    TopdownEntity e(&world, BoxShape, 10, 10, 0, 10);
    e.velocity = {0, 40};
    e.update(0.5f);
    EXPECT_TRUE(e.collided);
    EXPECT_EQ(e.collisionSides, 0);
    EXPECT_EQ(e.lastHit.normal, (Vec2{0, 0}));
    EXPECT_EQ(e.position, (Vec2{0, 30}));
}

// No world: overlap tests use only shape, size and position.
TopdownEntity makeShape(ShapeKind shape, float w, float h, float x, float y) {
    return TopdownEntity(nullptr, shape, w, h, x, y);
}

TEST(EntityOverlaps, ShapesAgainstShapes) {
    struct Case {
        const char* name;
        TopdownEntity a;
        TopdownEntity b;
        bool overlap;
    };
    // Edges decide the result: boxes 10 apart with half-widths 5 + 5 share an edge and overlap,
    // but circles with radii 5 + 10 at distance 15 do not; a radius-5 circle at (9, 9) is
    // sqrt(32), about 5.66, from the box corner (5, 5) and misses, while at (8, 8) it is sqrt(18),
    // about 4.24, and hits.
    const Case cases[] = {
        {"boxes overlapping", makeShape(BoxShape, 10, 10, 0, 0), makeShape(BoxShape, 10, 10, 8, 8), true},
        {"boxes sharing an edge", makeShape(BoxShape, 10, 10, 0, 0), makeShape(BoxShape, 10, 10, 10, 0), true},
        {"boxes apart", makeShape(BoxShape, 10, 10, 0, 0), makeShape(BoxShape, 10, 10, 10.01f, 0), false},
        {"circles exactly touching", makeShape(CircleShape, 10, 10, 0, 0), makeShape(CircleShape, 20, 20, 15, 0),
         false},
        {"circles just overlapping", makeShape(CircleShape, 10, 10, 0, 0), makeShape(CircleShape, 20, 20, 14.99f, 0),
         true},
        {"circle radius is half the width", makeShape(CircleShape, 20, 2, 0, 0), makeShape(CircleShape, 20, 2, 0, 19),
         true},
        {"circle touching a box side", makeShape(BoxShape, 10, 10, 0, 0), makeShape(CircleShape, 10, 10, 10, 0), true},
        {"circle off a box corner", makeShape(BoxShape, 10, 10, 0, 0), makeShape(CircleShape, 10, 10, 9, 9), false},
        {"circle over a box corner", makeShape(BoxShape, 10, 10, 0, 0), makeShape(CircleShape, 10, 10, 8, 8), true},
        {"zero width box", makeShape(BoxShape, 0, 10, 0, 0), makeShape(BoxShape, 10, 10, 0, 0), false},
        {"zero height circle", makeShape(CircleShape, 10, 0, 0, 0), makeShape(BoxShape, 10, 10, 0, 0), false},
        {"unknown shape", makeShape(ShapeKind(2), 10, 10, 0, 0), makeShape(BoxShape, 10, 10, 0, 0), false},
    };
    for (const Case& c : cases) {
        // Each pair is checked both ways round, so the result must not depend on which shape is
        // the receiver.
        EXPECT_EQ(c.a.overlaps(c.b), c.overlap) << c.name;
        EXPECT_EQ(c.b.overlaps(c.a), c.overlap) << c.name;
    }
}

TEST(EntityOverlaps, ZeroSizeOverlapsNotEvenItself) {
    const TopdownEntity point = makeShape(BoxShape, 0, 0, 5, 5);
    // A zero-size entity never overlaps, even with itself at the same position, while a 4 x 4 box
    // does overlap itself.
    EXPECT_FALSE(point.overlaps(point));
    const TopdownEntity box = makeShape(BoxShape, 4, 4, 5, 5);
    EXPECT_TRUE(box.overlaps(box));
}

// Writes its life into a shared journal; may kill itself or append to its own list on update.
class JournalEntity : public TopdownEntity {
public:
    // The journal is held by reference and must outlive the entity, whose destructor writes to it.
    JournalEntity(std::string name, std::vector<std::string>& journal) : name(std::move(name)), journal(journal) {}
    ~JournalEntity() override { journal.push_back("delete " + name); }

    // The base update runs first, so the entry follows the movement; killing only clears alive and
    // leaves removal to updateEntities.
    void update(float dt) override {
        TopdownEntity::update(dt);
        journal.push_back("update " + name);
        if (killSelf) {
            alive = false;
        }
        if (spawnInto != nullptr) {
            // Appends to the list being updated; spawnInto is cleared so each entity spawns at
            // most once.
            spawnInto->push_back(new JournalEntity(name + "'", journal));
            spawnInto = nullptr;
        }
    }
    void onRemoved() override { journal.push_back("removed " + name); }

    std::string name;
    std::vector<std::string>& journal;
    bool killSelf = false;
    std::vector<Entity*>* spawnInto = nullptr;
};

class EntityListTest : public ::testing::Test {
protected:
    // Deletes what each test left in the list, adding "delete" entries to the journal after the
    // checks are done.
    ~EntityListTest() override { deleteEntities(list); }

    JournalEntity* add(const std::string& name) {
        auto* e = new JournalEntity(name, journal);
        list.push_back(e);
        return e;
    }
    // The static_cast relies on each listed entity being a JournalEntity.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (Entity* e : list) {
            out.push_back(static_cast<JournalEntity*>(e)->name);
        }
        return out;
    }

    std::vector<std::string> journal;
    std::vector<Entity*> list;
};

TEST_F(EntityListTest, DeadMiddleIsReplacedByTheLastWhichIsUpdatedInTheSamePass) {
    add("A");
    add("B")->alive = false;
    add("C");
    add("D");
    updateEntities(list, 0.1f);
    // B, dead before the pass, gets onRemoved and is deleted; the last entity, D, moves into its
    // slot and is updated there before C, which changes the order to A, D, C.
    EXPECT_EQ(journal, (std::vector<std::string>{"update A", "removed B", "delete B", "update D", "update C"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "D", "C"}));
}

TEST_F(EntityListTest, EntityKilledByItsUpdateGoesInTheSamePass) {
    add("A");
    add("B")->killSelf = true;
    add("C");
    updateEntities(list, 0.1f);
    // B is removed right after its own update, and C, moved into its slot, is still updated in the
    // same pass.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"update A", "update B", "removed B", "delete B", "update C"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "C"}));
}

TEST_F(EntityListTest, DeadLastAndAllDeadEmptyTheList) {
    add("A")->alive = false;
    add("B")->killSelf = true;
    add("C")->alive = false;
    updateEntities(list, 0.1f);
    // Trace: A is dead and removed, and C takes slot 0; C is dead too and removed, and B takes
    // slot 0, updates, kills itself and is removed, leaving nothing.
    EXPECT_EQ(journal, (std::vector<std::string>{"removed A", "delete A", "removed C", "delete C", "update B",
                                                 "removed B", "delete B"}));
    EXPECT_TRUE(list.empty());
}

TEST_F(EntityListTest, EntityAppendedDuringThePassIsVisited) {
    add("A")->spawnInto = &list;
    add("B");
    updateEntities(list, 0.1f);
    // A', appended by A's update, is visited at the end of the same pass, after B.
    EXPECT_EQ(journal, (std::vector<std::string>{"update A", "update B", "update A'"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "A'"}));
}

TEST_F(EntityListTest, DeleteEntitiesDeletesWithoutRemovalAndSkipsNulls) {
    add("A");
    list.push_back(nullptr);
    add("B")->alive = false;
    deleteEntities(list);
    // deleteEntities calls no onRemoved, deletes the dead B as well, skips the null entry and
    // leaves the list empty.
    EXPECT_EQ(journal, (std::vector<std::string>{"delete A", "delete B"}));
    EXPECT_TRUE(list.empty());
}

TEST(EntityLists, WorkOnListsOfDerivedPointers) {
    std::vector<std::string> journal;
    // The list holds JournalEntity pointers rather than Entity pointers, and both functions accept
    // it.
    std::vector<JournalEntity*> list{new JournalEntity("A", journal), new JournalEntity("B", journal)};
    list[0]->alive = false;
    updateEntities(list, 0.1f);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->name, "B");
    deleteEntities(list);
    // A is removed before B's update; B is deleted later by deleteEntities without a "removed"
    // entry.
    EXPECT_EQ(journal, (std::vector<std::string>{"removed A", "delete A", "update B", "delete B"}));
}

TEST(EntityDraw, FillsItsBoxAndOutlinesItsShape) {
    GlTestContext gl(64, 64);
    ASSERT_TRUE(gl.ok()) << "needs a display";
    Renderer renderer(600);
    TopdownEntity box(nullptr, BoxShape, 20, 10, 16, 20);
    box.colour = {255, 0, 0, 255};
    box.draw(renderer);
    // The box is filled with two triangles, six vertices spanning x 6..26 and y 15..25 around the
    // centre (16, 20), all in the box's colour.
    ASSERT_EQ(renderer.vertices.size(), 6u);
    const Vec2 corners[6] = {{6, 15}, {26, 15}, {26, 25}, {6, 15}, {26, 25}, {6, 25}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(renderer.vertices[i].x, corners[i].x) << i;
        EXPECT_EQ(renderer.vertices[i].y, corners[i].y) << i;
        EXPECT_EQ(renderer.vertices[i].colour, box.colour) << i;
    }
    // Circles fill their box as well; their outline is a ring.
    TopdownEntity circle(nullptr, CircleShape, 20, 20, 44, 44);
    circle.colour = {0, 255, 0, 255};
    circle.draw(renderer);
    drawEntityOutline(renderer, circle, Color{0, 0, 255, 255});
    drawEntityOutline(renderer, box, Color{255, 255, 0, 255});
    // flush sends the batched triangles to GL before any pixel is read.
    renderer.flush();
    gl.saveScreenshot("entity_draw.png");

    EXPECT_EQ(gl.pixelAt(16, 20), 0xff0000ffu);  // box inside
    EXPECT_EQ(gl.pixelAt(6, 20), 0xff00ffffu);   // box outline on its left column
    EXPECT_EQ(gl.pixelAt(30, 20), 0u);           // beside the box
    EXPECT_EQ(gl.pixelAt(44, 44), 0xff00ff00u);  // circle's filled box centre
    // The circle's box spans 34..54; (35, 35) is about 12.7 from the centre (44, 44), outside
    // radius 10, yet it reads the fill colour.
    EXPECT_EQ(gl.pixelAt(35, 35), 0xff00ff00u);  // a box corner outside its circle
}

} // namespace
