// One game frame: the spawn-in look of arriving enemies, the fixed back-to-front order, the bands by
// draw layer with their additive passes, the end-of-run overlay, the Asteroid floor warnings and the
// placement of screen labels.
#include "draw_recorder.h"
#include "app/settings.h"
#include "engine/font.h"
#include "engine/random.h"
#include "engine/resource_pack.h"
#include "engine/window.h"
#include "game/enemies/asteroid.h"
#include "game/background_scene.h"
#include "game/camera.h"
#include "game/end_of_run.h"
#include "game/game_draw.h"
#include "game/hud.h"
#include "game/palette.h"
#include "game_test_support.h"
#include "support/gl_context.h"
#include "text/ui_text.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// What was drawn, with the Renderer state at that moment and how many vertices the frame had put down.
struct DrawEvent {
    // The text that later tests look events up by, such as "body4", "glow" or "hud".
    std::string what;
    BlendMode blend;
    Transform2D transform;
    // Vertices already flushed to the frame's recorder plus those still pending in the Renderer.
    // This is the index in the frame's vertex stream where this draw begins.
    int at;
};
// These are globals because the recording enemies, effects and trinkets call logDraw with no way
// to reach the test. Tests clear the list before each frame they inspect.
std::vector<DrawEvent> gDrawEvents;
// This is set only while drawFrame runs. Outside it, `at` counts only the Renderer's pending
// vertices.
const DrawRecorder* gFrameRecorder = nullptr;

void logDraw(const std::string& what, const Renderer& renderer) {
    const int flushed = gFrameRecorder != nullptr ? gFrameRecorder->vertexCount() : 0;
    gDrawEvents.push_back(
        {what, renderer.blendMode, renderer.currentTransform(), flushed + int(renderer.vertices.size())});
}

// One part of the frame drawn by the game's own code, found in the frame by the vertices it puts down.
struct DrawnPart {
    // The transform the part is drawn under when it is drawn alone, so that its vertices come out
    // at the same coordinates as in the frame.
    std::string what;
    Transform2D transform;
    std::function<void()> draw;
};

// Where something starts in the frame's vertex stream, and the blend mode it was drawn with.
struct FrameItem {
    std::string what;
    // -1 when the part could not be found.
    int at;
    BlendMode blend;
};

// Texture coordinates are left out: a part drawn alone may find another texture current.
bool sameVertex(const Vertex& a, const Vertex& b) {
    // Position and colour must match exactly, since both copies come from the same computation.
    return a.x == b.x && a.y == b.y && a.colour == b.colour;
}

struct BodyCall {
    float x;
    float y;
    float scale;
    float alpha;
};

// An enemy of a chosen layer that records how the game draws it, and draws one small triangle.
class RecordingEnemy : public TestEnemy {
public:
    // A type-0 test enemy whose draw layer is the one given.
    RecordingEnemy(Game* game, int drawLayer, float x, float y) : TestEnemy(game, 0, x, y) { layer = drawLayer; }

    // The event is logged before the triangle is added, so its `at` is the index of the body's
    // first vertex.
    void drawBody(Renderer& renderer, float x, float y, float scale, float alpha) override {
        bodies.push_back({x, y, scale, alpha});
        logDraw("body" + std::to_string(layer), renderer);
        renderer.addTriangle(kWhite, x, y, x + 4.0f, y, x, y + 4.0f);
    }
    void drawUnderlay(Renderer& renderer, float x, float y, float scale, float alpha) override {
        underlays.push_back({x, y, scale, alpha});
        logDraw("underlay" + std::to_string(layer), renderer);
        // This triangle points the other way from the body's, so a search for one can never match
        // the other.
        renderer.addTriangle(kWhite, x, y, x - 4.0f, y, x, y - 4.0f);
    }
    bool hasUnderlay() const override { return underlay; }
    bool skipsSpawnPortal() const override { return noPortal; }

    bool underlay = false;
    bool noPortal = false;
    std::vector<BodyCall> bodies;
    std::vector<BodyCall> underlays;
};

// An effect that records which list drew it; with a size it draws a triangle too.
class RecordingFx : public FX {
public:
    // With size 0 the effect adds no vertices, and only its event records where it fell in the
    // frame.
    RecordingFx(const std::string& name, float size = 0.0f) : name(name), size(size) {}
    void draw(Renderer& renderer, float, float x, float y, float, float, const Color*) override {
        logDraw(name, renderer);
        if (size > 0.0f) {
            renderer.addTriangle(kWhite, x, y, x + size, y, x, y + size);
        }
    }
    std::string name;
    float size;
};

class RecordingTrinket : public TestTrinket {
public:
    RecordingTrinket(Game* game, float x, float y) : TestTrinket(game, TrinketKind::Cube, x, y) {}
    void draw(Renderer& renderer) override {
        logDraw("trinket", renderer);
        renderer.addTriangle(kWhite, position.x, position.y, position.x + 3.0f, position.y, position.x,
                             position.y + 3.0f);
    }
};

// The UI fonts of the generated gfx pack, for the frame's text (hints, COLLECT! markers, HUD labels).
class LoadedUiFonts {
public:
    // If the pack cannot be opened the fonts are left as they were, and ok() reports whether the
    // regular font got a non-negative id.
    explicit LoadedUiFonts(Renderer* renderer) {
        std::unique_ptr<ResourcePack> gfx(openResourcePack(GLOAMRUSH_DATA_DIR, "gfx"));
        if (gfx == nullptr) {
            return;
        }
        gUiFonts[UiFontThin] = Font(gfx.get(), "0Arame-Thin.ttf", "", renderer, 0);
        gUiFonts[UiFontRegular] = Font(gfx.get(), "0Arame-Regular.ttf", "", renderer, 0);
        gfx->close();
    }
    // The stashes are deleted and both fonts reset so that later tests do not draw with fonts from
    // this one.
    ~LoadedUiFonts() {
        deleteFontStashes();
        gUiFonts[UiFontThin] = Font();
        gUiFonts[UiFontRegular] = Font();
    }
    bool ok() const { return gUiFonts[UiFontRegular].fontId >= 0; }
};

// The process-wide floor pattern as yet unbuilt, as at start-up; the table as it was comes back after.
class UnbuiltFloorPattern {
public:
    // The current table is moved out and the global is emptied, so the next use builds it afresh.
    // The destructor puts the saved table back.
    UnbuiltFloorPattern() : saved(std::move(gFloorPatternTriangles)) { gFloorPatternTriangles.clear(); }
    ~UnbuiltFloorPattern() { gFloorPatternTriangles = std::move(saved); }
    // Copying is deleted so that the saved table is restored exactly once.
    UnbuiltFloorPattern(const UnbuiltFloorPattern&) = delete;
    UnbuiltFloorPattern& operator=(const UnbuiltFloorPattern&) = delete;

private:
    std::vector<Triangle> saved;
};

class GameDrawTest : public GameFixture {
protected:
    // The GL context is checked before the game fixture is set up, so a run without a display
    // fails here first.
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
        GameFixture::SetUp();
        gDrawEvents.clear();
    }

    // The stable sort keeps the list ordered by draw layer, as the bands expect, while enemies of
    // equal layer keep the order they were added in.
    RecordingEnemy* addRecordingEnemy(int layer, float x = 700.0f, float y = 400.0f) {
        RecordingEnemy* enemy = new RecordingEnemy(game, layer, x, y);
        game->enemies.push_back(enemy);
        std::stable_sort(game->enemies.begin(), game->enemies.end(), compareDrawLayer);
        return enemy;
    }

    void addFx(FxList& list, const std::string& name, float size = 0.0f) {
        RecordingFx* fx = new RecordingFx(name, size);
        // Starting at the list's current clock makes the effect live now, for one second.
        fx->start = list.clock;
        fx->duration = 1.0f;
        list.items.push_back(fx);
    }

    // Draws one frame and returns what reached the Renderer's flushes.
    std::vector<RecordedBatch> drawFrame() {
        DrawRecorder recorder;
        gFrameRecorder = &recorder;
        game->draw(renderer);
        renderer.flush();
        gFrameRecorder = nullptr;
        return recorder.batches;
    }

    // Returns the first enemy in list order with that layer, or null when there is none.
    Enemy* findLayer(int layer) const {
        for (Enemy* enemy : game->enemies) {
            if (enemy->drawLayer() == layer) {
                return enemy;
            }
        }
        return nullptr;
    }

    // Draws the part alone under its transform and finds that exact run of vertices in the frame.
    FrameItem findInFrame(const std::vector<RecordedBatch>& frame, const DrawnPart& part) {
        std::vector<Vertex> alone;
        {
            DrawRecorder recorder;
            // The transform is overwritten only after a push, so the pop restores the Renderer's
            // own stack. The flush has to come before the pop so the vertices are recorded while
            // the part's transform still applies.
            renderer.pushTransform();
            renderer.transforms.back() = part.transform;
            part.draw();
            renderer.flush();
            renderer.popTransform();
            alone = recorder.vertices();
        }
        EXPECT_FALSE(alone.empty()) << part.what << " draws nothing";
        std::vector<Vertex> all;
        for (const RecordedBatch& batch : frame) {
            all.insert(all.end(), batch.vertices.begin(), batch.vertices.end());
        }
        auto found = std::search(all.begin(), all.end(), alone.begin(), alone.end(), sameVertex);
        if (alone.empty() || found == all.end()) {
            ADD_FAILURE() << part.what << " is not in the frame";
            return {part.what, -1, AlphaBlend};
        }
        const int at = int(found - all.begin());
        int batchEnd = 0;
        for (const RecordedBatch& batch : frame) {
            batchEnd += int(batch.vertices.size());
            if (at < batchEnd) {
                return {part.what, at, batch.blendMode};
            }
        }
        return {part.what, at, AlphaBlend};
    }

    // This counts the additive vertices of one whole frame. Tests compare it with a baseline so
    // that only what they add is measured.
    int additiveVertices() {
        DrawRecorder recorder;
        game->draw(renderer);
        renderer.flush();
        return recorder.vertexCount(AdditiveBlend);
    }

    std::vector<std::string> eventNames() const {
        std::vector<std::string> names;
        for (const DrawEvent& e : gDrawEvents) {
            names.push_back(e.what);
        }
        return names;
    }

    // Returns the first event with that name. A missing one fails the test and returns a blank
    // event with `at` -1, so callers can still read it.
    const DrawEvent& event(const std::string& what) const {
        static const DrawEvent none{"", AlphaBlend, Transform2D(), -1};
        for (const DrawEvent& e : gDrawEvents) {
            if (e.what == what) {
                return e;
            }
        }
        ADD_FAILURE() << what << " was not drawn";
        return none;
    }

    // gl is declared before renderer, so the context exists when the Renderer is built and is
    // destroyed after it.
    GlTestContext gl{64, 64};
    Renderer renderer{60000};
};

TEST_F(GameDrawTest, FrameDrawsEverythingInTheFixedBackToFrontOrder) {
    // The frame's hints, COLLECT! markers and HUD labels need the UI fonts.
    LoadedUiFonts fonts(&renderer);
    ASSERT_TRUE(fonts.ok()) << "needs the generated packs";
    // Something of every kind the frame draws: an Asteroid warning on the floor, effects in all five lists,
    // a trinket with its underlay and COLLECT! marker, enemies of every band (layer 3 with a live beam),
    // the ship protected and in a SUPERBEAM (ring and gauge), firing, a hint up, the end-of-run rings.
    Asteroid* asteroid = new Asteroid(game, kNoSchedule, 0);
    asteroid->entrySide = 0;
    asteroid->position = {700.0f, -20.0f};
    game->enemies.push_back(asteroid);
    ASSERT_GT(asteroid->edgeWarning(), 0.0f);
    // The layers are added out of order to show that the sorted list draws them as 0, 2, 3, 4, 6,
    // 7. Each sits 20 units apart so their triangles differ, and only layer 4 has an underlay.
    for (int layer : {6, 0, 4, 7, 3, 2}) {
        addRecordingEnemy(layer, 600.0f + 20.0f * float(layer), 450.0f)->underlay = layer == 4;
    }
    RecordingEnemy* beamer = static_cast<RecordingEnemy*>(findLayer(3));
    // The update gives the beam a length, and registering it with its owner puts it in the frame.
    beamer->beam = Lightning(kCyan, false, 100.0f, 100.0f, 0.0f, 300.0f, 24.0f);
    beamer->beam.update(0.05f);
    game->enemyBeams.push_back({&beamer->beam, beamer});
    // Each list's effect has a size-5 triangle, so it shows up both as an event and as vertices.
    addFx(game->fxHud, "hud", 5.0f);
    addFx(game->fxHigh, "high", 5.0f);
    addFx(game->fxGlow, "glow", 5.0f);
    addFx(game->fxLowUnscaled, "lowUnscaled", 5.0f);
    addFx(game->fxLow, "low", 5.0f);
    RecordingTrinket* trinket = new RecordingTrinket(game, 300.0f, 300.0f);
    // A required trinket with trinket help on brings up the COLLECT! marker.
    trinket->required = true;
    game->trinkets.push_back(trinket);
    gSettings.showTrinketHelp = true;
    Player& player = game->player;
    // These timers make the ship draw as protected, with the SUPERBEAM ring and gauge and its own
    // beam.
    player.hitTimer = 1.0f;
    player.ship.hitFlash = 1.0f;
    player.superbeamTimer = 2.0f;
    player.firing = true;
    player.beam = Lightning(kMagenta, true, player.position.x, player.position.y, 1.0f, 400.0f, 16.0f);
    player.beam.update(0.05f);
    ASSERT_GT(player.beam.length, 0.0f);
    game->hints.hints.push_back({HintMove, true, false, 0.0f});
    // At 7.6 s the end-of-run overlay draws its rings and a flash, as the overlay test's table
    // shows.
    game->transition = TransitionKind::EndOfRun;
    game->transitionTime = 7.6f;

    const std::vector<RecordedBatch> frame = drawFrame();
    // The arena and HUD transforms are read off the recorded effects, which are drawn under those
    // transforms.
    const Transform2D arena = event("low").transform;
    const Transform2D hud = event("hud").transform;
    // This redraws the beam's shown model with the parameters the frame uses, so the vertex search
    // can find it.
    const auto drawBeam = [this](Lightning& beam) {
        beam.shown.draw(renderer, beam.x, beam.y, beam.angle, beam.length / beam.modelLength, 1.0f, 1.0f);
    };
    // These parts are drawn by the game's own code, which logs nothing, so they are located by
    // searching for their vertices.
    const std::vector<DrawnPart> parts = {
        {"background", arena, [this] { game->background->draw(renderer); }},
        {"asteroid warnings", arena, [this] { game->drawAsteroidWarnings(renderer, kNavy); }},
        {"trinket underlay", arena, [&] { trinket->drawUnderlay(renderer); }},
        {"ring and gauge", arena, [&] { player.drawEffects(renderer); }},
        {"hints", arena, [this] { game->hints.draw(renderer); }},
        {"enemy beam", arena, [&] { drawBeam(beamer->beam); }},
        {"player beam", arena, [&] { drawBeam(player.beam); }},
        {"collect marker", arena, [this] { game->drawTrinketMarkers(renderer); }},
        {"ship", arena, [&] { player.draw(renderer); }},
        {"end-of-run overlay", arena, [this] { game->drawEndOfRunOverlay(renderer); }},
        {"hud widgets", hud, [this] { drawHud(renderer, hudAlpha(*game)); }},
    };
    std::vector<FrameItem> items;
    for (const DrawEvent& e : gDrawEvents) {
        items.push_back({e.what, e.at, e.blend});
    }
    for (const DrawnPart& part : parts) {
        items.push_back(findInFrame(frame, part));
    }
    // Logged events and found parts are merged and ordered by start index. The sort is stable so
    // that items with equal starts keep their listed order.
    std::stable_sort(items.begin(), items.end(),
                     [](const FrameItem& a, const FrameItem& b) { return a.at < b.at; });
    std::vector<std::string> order;
    for (const FrameItem& item : items) {
        order.push_back(item.what);
    }
    const std::vector<std::string> expected = {
        "background", "asteroid warnings", "low",   "lowUnscaled", "glow",        "trinket underlay",
        "underlay4",  "ring and gauge",    "body0", "body2",       "body3",       "hints",
        "enemy beam", "player beam",       "high",  "trinket",     "collect marker", "body4",
        "body6",      "body7",             "ship",  "end-of-run overlay", "hud",  "hud widgets"};
    EXPECT_EQ(order, expected);
    for (const FrameItem& item : items) {
        // Of everything drawn, only the glow effects, both beams and the layer-7 body use additive
        // blending.
        const bool additive = item.what == "glow" || item.what == "enemy beam" || item.what == "player beam" ||
                              item.what == "body7";
        EXPECT_EQ(item.blend, additive ? AdditiveBlend : AlphaBlend) << item.what;
    }
    // The arena under the camera's view transform, the HUD effects in screen units inset by 8 and slid up
    // by 9 as the end of run has faded the HUD out.
    const float zoom = game->effectiveZoom();
    const Vec2 p = game->cameraPosition();
    const Vec2 view = viewSizeAtZoom(zoom);
    EXPECT_FLOAT_EQ(arena.a, zoom);
    EXPECT_FLOAT_EQ(arena.d, zoom);
    EXPECT_NEAR(arena.tx, zoom * (view.x * 0.5f - p.x), 1e-3f);
    EXPECT_NEAR(arena.ty, zoom * (view.y * 0.5f + kHudBarHeight - p.y), 1e-3f);
    EXPECT_FLOAT_EQ(hud.a, 1.0f);
    EXPECT_FLOAT_EQ(hud.tx, 8.0f);
    EXPECT_FLOAT_EQ(hud.ty, 8.0f - 9.0f);
    // Every pushed transform has been popped and the blend mode is back to alpha.
    EXPECT_EQ(renderer.transforms.size(), 1u) << "every pushed transform is popped";
    EXPECT_EQ(renderer.blendMode, AlphaBlend);
}

TEST_F(GameDrawTest, ArrivingEnemiesFollowTheSpawnInTable) {
    struct Case {
        bool portal;
        float t;
        bool body;
        float m;   // sin(t / c x pi/2) when the body shows
    };
    // A quarter turn at half progress gives sin(pi/4), about 0.707.
    const float half = std::sin(0.5f * kHalfPi);
    // Without a portal the body fades in over 1.5 s: at 0.75 s the progress is half. With a portal
    // the body shows only up to 0.25 s, which gives the same half at 0.25. Later times, and
    // negative times without a portal, draw no body.
    const Case cases[] = {
        {true, 0.0f, true, 0.0f},      {false, 0.0f, true, 0.0f},
        {true, 0.25f, true, half},     {true, 0.5f, false, 0.0f},
        {true, 1.5f, false, 0.0f},     {false, 0.75f, true, half},
        {false, 1.49f, true, std::sin(1.49f / 1.5f * kHalfPi)}, {true, 1.6f, false, 0.0f},
        {false, -0.1f, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.portal ? "portal" : "no portal") << " at t = " << c.t);
        gDrawEvents.clear();
        // x -10.5 and y 200.4 check how positions are rounded before drawing.
        RecordingEnemy* enemy = addRecordingEnemy(4, -10.5f, 200.4f);
        enemy->noPortal = !c.portal;
        enemy->underlay = true;
        enemy->spawnTimer = c.t;
        // Starting at -1 marks the portal as untouched. When it shows, its elapsed time is set to
        // 1.5 - t, so t = 0.5 gives 1.0.
        enemy->spawnPortal.elapsed = -1.0f;
        drawFrame();

        ASSERT_EQ(enemy->bodies.size(), c.body ? 1u : 0u);
        ASSERT_EQ(enemy->underlays.size(), c.body ? 1u : 0u);
        if (c.body) {
            for (const BodyCall& call : {enemy->bodies[0], enemy->underlays[0]}) {
                EXPECT_FLOAT_EQ(call.x, -11.0f) << "halves round away from zero";
                EXPECT_FLOAT_EQ(call.y, 200.0f);
                // At m of about 0.707 the scale is about 6.66 and the alpha about 0.293.
                EXPECT_NEAR(call.scale, 1.0f + 8.0f * c.m, 1e-5f);
                EXPECT_NEAR(call.alpha, 1.0f - c.m, 1e-5f);
            }
        }
        const bool portalShown = c.portal && c.t > 0.0f && c.t <= 1.5f;
        EXPECT_FLOAT_EQ(enemy->spawnPortal.elapsed, portalShown ? 1.5f - c.t : -1.0f);
        // The enemy is taken out of the list before it is deleted, so the fixture never reaches a
        // deleted pointer.
        game->enemies.clear();
        delete enemy;
    }
}

TEST_F(GameDrawTest, BandsSplitTheSortedListByDrawLayer) {
    // Sorted, the layers sit at indices 0 to 5 as 0, 2, 3, 3, 5, 7.
    for (int layer : {0, 2, 3, 3, 5, 7}) {
        addRecordingEnemy(layer);
    }
    struct Case {
        int first;
        int maxLayer;
        int end;
    };
    // Each band runs from `first` while the layer stays at or below maxLayer and returns the index
    // where it stopped. {2, 3} covers both layer-3 enemies and returns 4. {2, 2} stops at once and
    // returns 2. {6, 7} starts past the end and returns 6.
    const Case cases[] = {{0, 2, 2}, {2, 3, 4}, {4, 6, 5}, {5, 7, 6}, {0, -1, 0}, {6, 7, 6}, {2, 2, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(game->drawEnemyBand(renderer, c.first, c.maxLayer), c.end) << c.first << ", " << c.maxLayer;
    }
    // Band draws leave their vertices pending, so they are discarded here.
    renderer.vertices.clear();
}

TEST_F(GameDrawTest, AdditivePassesRunOnlyForWhatGlows) {
    // With no background, the baseline holds only whatever additive drawing an otherwise empty
    // frame makes.
    game->background = nullptr;
    const int baseline = additiveVertices();

    RecordingEnemy* glowing = addRecordingEnemy(7);
    // One triangle of three vertices.
    EXPECT_EQ(additiveVertices() - baseline, 3) << "the layer-7 body";
    game->enemies.clear();
    delete glowing;

    // A live beam of a layer-3 enemy is drawn without the Player firing; of layer 4 it is not.
    RecordingEnemy* beamer = addRecordingEnemy(3);
    beamer->beam = Lightning(kCyan, false, 100.0f, 100.0f, 0.0f, 300.0f, 24.0f);
    beamer->beam.update(0.05f);
    ASSERT_GT(beamer->beam.length, 0.0f);
    game->enemyBeams.push_back({&beamer->beam, beamer});
    // Each shown triangle puts down three vertices.
    const int beamVertices = int(beamer->beam.shown.triangles.size()) * 3;
    ASSERT_GT(beamVertices, 0);
    EXPECT_EQ(additiveVertices() - baseline, beamVertices);
    beamer->layer = 4;
    EXPECT_EQ(additiveVertices() - baseline, 0);
    beamer->beam.length = 0.0f;
    beamer->layer = 3;
    EXPECT_EQ(additiveVertices() - baseline, 0) << "a beam of length 0 is not drawn";
    game->enemyBeams.clear();

    addFx(game->fxGlow, "glow", 5.0f);
    // The size-5 glow triangle adds three additive vertices.
    EXPECT_EQ(additiveVertices() - baseline, 3);
}

TEST_F(GameDrawTest, WarningColourEasesToSlateThroughTheWaveComplete) {
    struct Case {
        float t;
        float level;
    };
    // The level rises as a sine over the first 0.3 s, holds at 1, then falls as a cosine over the
    // last 0.3 s. For example, 2.99 is (2.99 - 2.7) / 0.3, about 0.9667, of the way down.
    const Case cases[] = {{0.0f, 0.0f}, {0.15f, std::sin(0.5f * kHalfPi)}, {0.3f, 1.0f},
                          {1.5f, 1.0f}, {2.85f, std::cos(0.5f * kHalfPi)}, {2.99f, std::cos(0.9667f * kHalfPi)}};
    for (const Case& c : cases) {
        EXPECT_NEAR(waveCompleteWarningLevel(c.t), c.level, 2e-3f) << c.t;
    }
}

TEST_F(GameDrawTest, HudFadesWithTheLeadInAndGoesInTheFirstSecondOfTheEndOfRun) {
    struct Case {
        bool intro;
        float introProgress;
        TransitionKind transition;
        float transitionTime;
        float alpha;
    };
    // The lead-in fades the HUD in as sin(progress x pi/2). EndOfRun fades it out linearly over
    // its first second, so 0.25 s gives 0.75. WaveComplete leaves it at full strength.
    const Case cases[] = {
        {false, 0.0f, TransitionKind::None, 0.0f, 1.0f},
        {true, 0.5f, TransitionKind::None, 0.0f, std::sin(0.5f * kHalfPi)},
        {true, 0.0f, TransitionKind::None, 0.0f, 0.0f},
        {false, 0.0f, TransitionKind::WaveComplete, 2.0f, 1.0f},
        {false, 0.0f, TransitionKind::EndOfRun, 0.25f, 0.75f},
        {false, 0.0f, TransitionKind::EndOfRun, 1.0f, 0.0f},
        {true, 1.0f, TransitionKind::EndOfRun, 19.0f, 0.0f},
    };
    addFx(game->fxHud, "hud");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        game->introActive = c.intro;
        game->introProgress = c.introProgress;
        game->transition = c.transition;
        game->transitionTime = c.transitionTime;
        EXPECT_NEAR(hudAlpha(*game), c.alpha, 1e-6f);
        gDrawEvents.clear();
        drawFrame();
        // An alpha of 0.75 puts the HUD at 8 - 9 x 0.25 = 5.75.
        EXPECT_NEAR(event("hud").transform.ty, 8.0f - 9.0f * (1.0f - c.alpha), 1e-5f) << "the HUD slides up";
    }
}

TEST_F(GameDrawTest, EndOfRunOverlayClosesRingsOnTheShipAndFlashesAtEachKey) {
    struct Case {
        float t;
        int rings;
        int sides;
        int flashAlpha;   // -1: no flash
    };
    // At 7.6 s there are 8 rings of 3 sides, which is 144 vertices, plus a 6-vertex flash at alpha
    // 204. From 19 s on no rings are drawn.
    const Case cases[] = {
        {5.0f, 0, 0, -1},  {7.6f, 8, 3, 204},  {8.0f, 8, 3, -1}, {11.25f, 9, 4, 127},
        {15.0f, 11, 5, -1}, {17.0f, 12, 6, -1}, {19.0f, 0, 0, 127}, {20.5f, 0, 0, -1},
    };
    game->transition = TransitionKind::EndOfRun;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        game->transitionTime = c.t;
        renderer.vertices.clear();
        game->drawEndOfRunOverlay(renderer);
        // The flash is one rectangle of 6 vertices, drawn after the rings.
        const int flashVertices = c.flashAlpha >= 0 ? 6 : 0;
        ASSERT_EQ(int(renderer.vertices.size()), c.rings * c.sides * 6 + flashVertices);
        if (c.flashAlpha >= 0) {
            const Vertex* flash = renderer.vertices.data() + renderer.vertices.size() - 6;
            const Rect world = visibleWorldRect(*game);
            EXPECT_EQ(flash[0].colour, withAlpha(kWhite, std::uint8_t(c.flashAlpha)));
            // The flash reaches one unit beyond the visible world on every side. Its first vertex
            // is the top-left corner and its third the bottom-right.
            EXPECT_FLOAT_EQ(flash[0].x, world.x - 1.0f);
            EXPECT_FLOAT_EQ(flash[0].y, world.y - 1.0f);
            EXPECT_FLOAT_EQ(flash[2].x, world.x + world.w + 1.0f);
            EXPECT_FLOAT_EQ(flash[2].y, world.y + world.h + 1.0f);
        }
    }
    // The overlay draws nothing outside EndOfRun.
    game->transition = TransitionKind::WaveComplete;
    renderer.vertices.clear();
    game->drawEndOfRunOverlay(renderer);
    EXPECT_TRUE(renderer.vertices.empty());
}

TEST_F(GameDrawTest, EndRingShrinksOntoThePointFromBeyondIt) {
    // Half-way in sine: radius 320 of 640, the centre pushed away from the arena centre by 0.7 x 0.25.
    renderer.vertices.clear();
    drawEndRing(renderer, 3, 1.0f / 3.0f, 1.0f, -1.0f, 640.0f, 0.0f, withAlpha(kHotPink, 160), 1080.0f, 200.0f);
    // Three sides at six vertices each.
    ASSERT_EQ(renderer.vertices.size(), 18u);
    const Vertex* v = renderer.vertices.data();
    EXPECT_NEAR(v[0].x, 1143.0f + 272.0f, 1e-2f);
    EXPECT_NEAR(v[0].y, 165.0f, 1e-2f);
    EXPECT_NEAR(v[2].x, 1143.0f + 320.0f, 1e-2f);
    EXPECT_EQ(v[0].colour.a, 160);
    // At its end it has closed onto the point and faded out.
    renderer.vertices.clear();
    // At progress 1 the ring has closed onto the point, so its first vertex sits at x 1080 with
    // alpha 0.
    drawEndRing(renderer, 3, 1.0f, 1.0f, -1.0f, 640.0f, 0.0f, withAlpha(kHotPink, 160), 1080.0f, 200.0f);
    EXPECT_FLOAT_EQ(renderer.vertices[0].x, 1080.0f);
    EXPECT_EQ(renderer.vertices[0].colour.a, 0);
    renderer.vertices.clear();
}

TEST_F(GameDrawTest, FloorPatternTrianglesMirrorByTwoDrawsEach) {
    // The table is built on first use, drawing x then y for each triangle.
    UnbuiltFloorPattern unbuilt;
    // The values are taken as (x, y) pairs: (1, 0), (0, 1), (1, 1), (0, 0). A 1 in x mirrors the
    // triangle across the 24-unit cell in x and a 1 in y mirrors it in y. (0, 0) leaves the base
    // triangle {0,0}, {0,24}, {24,24}.
    scriptRandomValues({1, 0, 0, 1, 1, 1, 0, 0});
    const Triangle expected[4] = {{{24, 0}, {24, 24}, {0, 24}},
                                  {{0, 24}, {0, 0}, {24, 0}},
                                  {{24, 24}, {24, 0}, {0, 0}},
                                  {{0, 0}, {0, 24}, {24, 24}}};
    for (int i = 0; i < 4; ++i) {
        const Triangle& t = floorPatternTriangle(i);
        EXPECT_EQ(t.p0, expected[i].p0) << i;
        EXPECT_EQ(t.p1, expected[i].p1) << i;
        EXPECT_EQ(t.p2, expected[i].p2) << i;
    }
}

TEST_F(GameDrawTest, EdgeWarningShadesCellsByDistanceFromTheEntryPoint) {
    // The triangle drawn in the cell (cx, cy), found by its pattern corner; null when none.
    const auto drawnIn = [this](int cx, int cy) -> const Vertex* {
        const Triangle& pattern = floorPatternTriangle(std::abs(cx + 32 * cy) % kFloorPatternCount);
        for (std::size_t i = 0; i + 2 < renderer.vertices.size(); i += 3) {
            const Vertex* v = &renderer.vertices[i];
            if (v[0].x == pattern.p0.x + 24.0f * float(cx) && v[0].y == pattern.p0.y + 24.0f * float(cy) &&
                v[2].x == pattern.p2.x + 24.0f * float(cx) && v[2].y == pattern.p2.y + 24.0f * float(cy)) {
                return v;
            }
        }
        return nullptr;
    };
    // A 48 x 48 view at y 360. The warning enters at (0, 400) with reach 120 and full strength, so
    // cell row 16, at y 384 to 408, holds the entry point.
    const Rect world{0.0f, 360.0f, 48.0f, 48.0f};
    const std::vector<EdgeWarning> one = {{{0.0f, 400.0f}, 120.0f, 1.0f}};
    renderer.vertices.clear();
    drawEdgeWarningPattern(renderer, kNavy, one, world);
    struct Cell {
        int cx;
        int cy;
        int alpha;   // -1: nothing drawn
    };
    // Full strength out to half the reach, then falling off: 192 x 0.6 near, int(int(192 x 0.598) x 0.6) at 84.
    const Cell cells[] = {{0, 16, 115}, {-2, 16, 115}, {3, 16, 68}, {5, 16, -1}, {0, 13, 82}};
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << c.cx << ", " << c.cy);
        const Vertex* v = drawnIn(c.cx, c.cy);
        if (c.alpha < 0) {
            EXPECT_EQ(v, nullptr);
            continue;
        }
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v[0].colour, withAlpha(kNavy, std::uint8_t(c.alpha)));
    }
    // Two warnings add up and the sum is capped before the alpha share.
    const std::vector<EdgeWarning> two = {one[0], one[0]};
    renderer.vertices.clear();
    drawEdgeWarningPattern(renderer, kSlate, two, world);
    ASSERT_NE(drawnIn(0, 16), nullptr);
    // 153 matches a capped 255 x 0.6.
    EXPECT_EQ(drawnIn(0, 16)[0].colour, withAlpha(kSlate, 153));
    // The cell range: two cells before the view, four after, inclusive.
    for (std::size_t i = 0; i < renderer.vertices.size(); i += 3) {
        const float minX = std::min({renderer.vertices[i].x, renderer.vertices[i + 1].x, renderer.vertices[i + 2].x});
        // With the view covering cells 0 to 1, triangles start no further left than cell -2 at x
        // -48 and no further right than x 144.
        EXPECT_GE(minX, -48.0f);
        EXPECT_LE(minX, 6.0f * 24.0f);
    }
    renderer.vertices.clear();
    // An empty list of warnings draws no vertices.
    drawEdgeWarningPattern(renderer, kSlate, {}, world);
    EXPECT_TRUE(renderer.vertices.empty());
}

TEST_F(GameDrawTest, AsteroidsNearTheirEntryEdgeWarnOnTheFloor) {
    Asteroid* asteroid = new Asteroid(game, kNoSchedule, 0);
    game->enemies.push_back(asteroid);
    struct Case {
        int side;
        Vec2 position;
        bool warns;
        Vec2 entry;
    };
    // The entry point is the position with the coordinate for the entry side moved out to that
    // edge. It is kept as it is when already beyond the edge, so y 30 becomes 0, while y -20 and x
    // 1500 stay. At y 400 the Asteroid is too far in to warn.
    const Case cases[] = {
        {0, {700.0f, -20.0f}, true, {700.0f, -20.0f}},
        {0, {700.0f, 30.0f}, true, {700.0f, 0.0f}},
        {1, {1500.0f, 300.0f}, true, {1500.0f, 300.0f}},
        {2, {300.0f, 760.0f}, true, {300.0f, 800.0f}},
        {3, {40.0f, 500.0f}, true, {0.0f, 500.0f}},
        {0, {700.0f, 400.0f}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        asteroid->entrySide = c.side;
        asteroid->position = c.position;
        const std::vector<EdgeWarning> warnings = collectEdgeWarnings(*game);
        renderer.vertices.clear();
        game->drawAsteroidWarnings(renderer, kNavy);
        if (!c.warns) {
            EXPECT_TRUE(warnings.empty());
            EXPECT_TRUE(renderer.vertices.empty());
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].entry, c.entry);
        // The reach is half the Asteroid's width plus 180.
        EXPECT_FLOAT_EQ(warnings[0].reach, asteroid->size.x * 0.5f + 180.0f);
        EXPECT_FLOAT_EQ(warnings[0].strength, asteroid->edgeWarning());
        EXPECT_GT(warnings[0].strength, 0.0f);
        EXPECT_FALSE(renderer.vertices.empty());
    }
    renderer.vertices.clear();
}

TEST(PushRectClearTest, MovesByTheShortestOfFourMovesOncePerTakenRectangle) {
    struct Case {
        const char* name;
        Rect r;
        std::vector<Rect> taken;
        Vec2 expected;
    };
    // A move puts the rectangle 12 units clear of the taken one. The left move gives 5 - 10 - 12 =
    // -17 and the down move gives -5 + 8 + 12 = 15. In the tie case left and right both move 23,
    // and left wins. Rectangles that only touch still overlap, while a 0.5 gap leaves the
    // rectangle where it is. In the last case the first push to -17 still overlaps the second
    // rectangle, so the rectangle moves on to -15 + 12 = -3 and is not checked against the first
    // again.
    const std::vector<Case> cases = {
        {"overlap: left is shortest", {0, 0, 10, 10}, {{5, 0, 10, 10}}, {-17, 0}},
        {"touching edges count", {0, 0, 10, 10}, {{10, 0, 5, 5}}, {-12, 0}},
        {"apart: unchanged", {0, 0, 10, 10}, {{10.5f, 0, 5, 5}}, {0, 0}},
        {"a tie goes to the earlier move", {0, 0, 10, 10}, {{-1, -1, 12, 12}}, {-23, 0}},
        {"down when shortest", {0, 0, 40, 10}, {{-5, -5, 50, 8}}, {0, 15}},
        {"the list is walked once", {0, 0, 10, 10}, {{5, 0, 10, 10}, {-20, 0, 5, 10}}, {-3, 0}},
    };
    for (const Case& c : cases) {
        const Rect r = pushRectClear(c.r, c.taken);
        EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.name;
        EXPECT_FLOAT_EQ(r.w, c.r.w) << c.name;
    }
}

TEST_F(GameDrawTest, ScreenLabelsStayFortyUnitsInsideTheViewAndClearOfOthers) {
    const float zoom = game->effectiveZoom();
    const Vec2 p = game->cameraPosition();
    const Vec2 view = viewSizeAtZoom(zoom);
    const Vec2 c = clampViewCentre(zoom, p.x, p.y);
    // Labels must fit in the visible view around the clamped centre, inset 40 units on each side.
    const Rect area{c.x - view.x * 0.5f + 40.0f, c.y - view.y * 0.5f + 40.0f, view.x - 80.0f, view.y - 80.0f};

    // A far-off anchor is clamped into the area's corner, top-left here and bottom-right below.
    Rect far = game->placeScreenLabel(10.0f, 100.0f, 30.0f, {}, -5000.0f, -5000.0f);
    EXPECT_FLOAT_EQ(far.x, area.x);
    EXPECT_FLOAT_EQ(far.y, area.y);
    far = game->placeScreenLabel(10.0f, 100.0f, 30.0f, {}, 5000.0f, 5000.0f);
    EXPECT_FLOAT_EQ(far.x + far.w, area.x + area.w);
    EXPECT_FLOAT_EQ(far.y + far.h, area.y + area.h);
    // Wider than the area: the right edge wins.
    const Rect wide = game->placeScreenLabel(0.0f, view.x, 30.0f, {}, c.x, c.y);
    EXPECT_FLOAT_EQ(wide.x + wide.w, area.x + area.w);

    // The first argument shifts the label from its anchor in x.
    const Rect inside = game->placeScreenLabel(5.0f, 50.0f, 20.0f, {}, c.x, c.y);
    EXPECT_FLOAT_EQ(inside.x, c.x + 5.0f);
    const Rect pushed = game->placeScreenLabel(5.0f, 50.0f, 20.0f, {inside}, c.x, c.y);
    // The pushed label does not even touch the first one, using the same inclusive overlap test.
    EXPECT_FALSE(pushed.x <= inside.x + inside.w && inside.x <= pushed.x + pushed.w &&
                 pushed.y <= inside.y + inside.h && inside.y <= pushed.y + pushed.h);
}

}  // namespace

// The floor-pattern table is built with the first Asteroid warning drawn, lit cells or not.

namespace {

// This fixture has no GL context and no GameFixture. unbuilt is declared first, so the table is
// emptied before the game is built and restored after it is destroyed.
class FloorPatternBuildTest : public ::testing::Test {
protected:
    UnbuiltFloorPattern unbuilt;
    Game game{new GameMode()};
};

TEST_F(FloorPatternBuildTest, TheFirstWarningDrawnBuildsTheFloorPatternEvenWithNoCellLit) {
    Renderer renderer(10000);
    seedRandom(99);
    // 194 values from seed 99: the 192 the table's build takes, plus two to check what comes
    // after.
    std::vector<int> sequence;
    for (int i = 0; i < 194; ++i) {
        sequence.push_back(randomValue());
    }
    // No warning: nothing drawn, nothing taken from the generator.
    seedRandom(99);
    game.drawAsteroidWarnings(renderer, kNavy);
    // When there is no warning the first value is still next, so nothing was drawn from the
    // generator.
    EXPECT_EQ(randomValue(), sequence[0]);

    // A faint warning: 95.9 units in from its edge its strength is below 1/192, so no cell is lit.
    Asteroid* asteroid = new Asteroid(&game, -1, 0);
    asteroid->spawnTimer = 0.0f;
    asteroid->entrySide = 0;
    asteroid->position = {720.0f, 95.9f};
    game.enemies.push_back(asteroid);
    ASSERT_GT(asteroid->edgeWarning(), 0.0f);
    // A strength below 1/192 gives every cell an alpha below 1, so no cell is lit.
    ASSERT_LT(asteroid->edgeWarning() * 192.0f, 1.0f);
    seedRandom(99);
    game.drawAsteroidWarnings(renderer, kNavy);
    EXPECT_TRUE(renderer.vertices.empty());
    // The table's two draws per triangle were taken in this frame, and only once.
    EXPECT_EQ(randomValue(), sequence[192]);
    game.drawAsteroidWarnings(renderer, kNavy);
    // The second draw takes no more values: after the one read at index 192, index 193 comes next.
    EXPECT_EQ(randomValue(), sequence[193]);
}

}  // namespace
