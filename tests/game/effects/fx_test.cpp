// Effects framework: easing curves, tweened tracks, the effect list's clock, drawing and expiry, and
// which clock each of the game's five lists runs on through its step.
#include "game/effects/fx.h"

#include "engine/renderer.h"
#include "game/game.h"
#include "game/game_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// What one draw call of a recording effect saw.
struct DrawRecord {
    // Identifies which effect drew, so a test can pick out its own draw when a list holds several
    // effects.
    int id;
    // Progress as the list passed it to draw, which the tests show is raw, not eased.
    float t;
    float x;
    float y;
    float rotation;
    float scale;
    Color color;
};

// An effect that records its draws and its deletion.
class RecordingFx : public FX {
public:
    // Either pointer may be null: a null deleted records nothing, and tests that only call
    // evaluateFx pass null for draws because such an effect is never drawn.
    RecordingFx(int id, std::vector<DrawRecord>* draws, std::vector<int>* deleted)
        : id(id), draws(draws), deleted(deleted) {}
    // Records the id on deletion, so tests can see which effects the list deleted and in what
    // order.
    ~RecordingFx() override {
        if (deleted != nullptr) {
            deleted->push_back(id);
        }
    }
    // Copies the colour that colour points to, so a draw through the list must pass a non-null
    // colour.
    void draw(Renderer&, float t, float x, float y, float rotation, float scale, const Color* colour) override {
        draws->push_back({id, t, x, y, rotation, scale, *colour});
    }

    int id;
    std::vector<DrawRecord>* draws;
    std::vector<int>* deleted;
};

// A list with recording effects of the given starts and durations.
struct ListFixture {
    ListFixture() : renderer(0) {}

    // The start is the list's current clock plus the delay, so the delay counts from wherever the
    // clock already stands. The list then owns the raw pointer and deletes it on expiry or
    // destruction. The pointer is returned so a test can call setup on it.
    RecordingFx* add(int id, float delay, float duration) {
        RecordingFx* fx = new RecordingFx(id, &draws, &deleted);
        fx->start = list.clock + delay;
        fx->duration = duration;
        list.items.push_back(fx);
        return fx;
    }
    // Clears earlier records first, so the ids returned are from this one draw pass, in the order
    // the list visits its items.
    std::vector<int> drawnIds() {
        draws.clear();
        list.draw(renderer);
        std::vector<int> ids;
        for (const DrawRecord& record : draws) {
            ids.push_back(record.id);
        }
        return ids;
    }

    std::vector<DrawRecord> draws;
    std::vector<int> deleted;
    Renderer renderer;
    FxList list;
};

const Color kWhite{255, 255, 255, 255};

} // namespace

TEST(Easing, CurvesMatchTheirFormulas) {
    struct Case {
        const char* name;
        EasingFn curve;
        float t;
        float expected;
    };
    const float pi = 3.1415927f;
    // Hold then fade stays at 1 up to t = 0.5 and then falls linearly, so 0.75 gives 0.5. Sine
    // bump is sin(pi t) and sine out is sin(pi t / 2), so sine out at 0.5 equals sin(pi / 4).
    const Case cases[] = {
        {"linear", easeLinear, 0.0f, 0.0f},
        {"linear", easeLinear, 0.3f, 0.3f},
        {"linear", easeLinear, 1.0f, 1.0f},
        {"hold then fade", easeHoldThenFade, 0.0f, 1.0f},
        {"hold then fade", easeHoldThenFade, 0.49f, 1.0f},
        {"hold then fade", easeHoldThenFade, 0.5f, 1.0f},
        {"hold then fade", easeHoldThenFade, 0.75f, 0.5f},
        {"hold then fade", easeHoldThenFade, 1.0f, 0.0f},
        {"sine bump", easeSineBump, 0.0f, 0.0f},
        {"sine bump", easeSineBump, 0.25f, std::sin(pi * 0.25f)},
        {"sine bump", easeSineBump, 0.5f, 1.0f},
        {"sine bump", easeSineBump, 1.0f, 0.0f},
        {"sine out", easeSineOut, 0.0f, 0.0f},
        {"sine out", easeSineOut, 0.5f, std::sin(pi * 0.25f)},
        {"sine out", easeSineOut, 1.0f, 1.0f},
        // Rising flash, hold, fading flash, and outside [0, 1) only the small bump remains.
        {"flash hold fade", easeFlashHoldFade, 0.0f, 0.0f},
        {"flash hold fade", easeFlashHoldFade, 0.15f, 0.15f * std::sin(pi * 0.15f) + 0.85f * std::sin(pi / 4)},
        {"flash hold fade", easeFlashHoldFade, 0.3f, 0.15f * std::sin(pi * 0.3f) + 0.85f},
        {"flash hold fade", easeFlashHoldFade, 0.5f, 1.0f},
        {"flash hold fade", easeFlashHoldFade, 0.8f, 0.15f * std::sin(pi * 0.8f) + 0.85f},
        {"flash hold fade", easeFlashHoldFade, 0.9f, 0.15f * std::sin(pi * 0.9f) + 0.85f * std::cos(pi / 4)},
        {"flash hold fade", easeFlashHoldFade, 1.0f, 0.0f},
        {"flash hold fade", easeFlashHoldFade, -0.1f, 0.15f * std::sin(-0.1f * pi)},
    };
    for (const Case& c : cases) {
        // Labels any failure with the curve's name and t, since one curve has several cases.
        SCOPED_TRACE(std::string(c.name) + " at t=" + std::to_string(c.t));
        EXPECT_NEAR(c.curve(c.t), c.expected, 1e-5f);
    }
}

TEST(FxTween, NewEffectDrawsDefinedValuesWithoutTracks) {
    RecordingFx fx(0, nullptr, nullptr);
    // A new effect has no tracks, and evaluateFx then gives position 0, rotation 0, scale 1 and
    // opaque white for every t.
    EXPECT_EQ(fx.flags, 0);
    for (float t : {0.0f, 0.5f, 1.0f}) {
        const FxFrame frame = evaluateFx(fx, t);
        EXPECT_EQ(frame.x, 0.0f);
        EXPECT_EQ(frame.y, 0.0f);
        EXPECT_EQ(frame.rotation, 0.0f);
        EXPECT_EQ(frame.scale, 1.0f);
        EXPECT_EQ(frame.color, kWhite);
    }
    // Turning a track on without its spawner's values still gives the start values.
    fx.flags = TweenPosition | TweenRotationScale | TweenColor;
    // The flags were set directly rather than through setup, so start and end values are still the
    // defaults, and any eased mix of equal values gives those defaults again.
    const FxFrame frame = evaluateFx(fx, 0.7f);
    EXPECT_EQ(frame.x, 0.0f);
    EXPECT_EQ(frame.scale, 1.0f);
    EXPECT_EQ(frame.color, kWhite);
}

TEST(FxTween, TracksMoveByTheirOwnCurves) {
    struct Case {
        const char* name;
        bool position;
        bool rotationScale;
        bool color;
        float t;
        float x, y, rotation, scale;
        Color color0;
    };
    // Position (10, 20) -> (110, -20) sine-out; rotation 1 -> 3, scale 2 -> 6 linear;
    // colour (200, 100, 50, 18) -> (0, 100, 250, 0) linear.
    const Color start{200, 100, 50, 18};
    const float sineOutHalf = std::sin(3.1415927f * 0.25f);
    // Worked half case: sine out at 0.5 is about 0.7071, so x = 10 + 100 * 0.7071, about 80.71,
    // and y = 20 - 40 * 0.7071, about -8.28. The linear tracks give rotation 2 and scale 4, and
    // the colour gives red 200 to 100, blue 50 to 150 and alpha 18 to 9.
    const Case cases[] = {
        {"all at start", true, true, true, 0.0f, 10.0f, 20.0f, 1.0f, 2.0f, start},
        {"all at half", true, true, true, 0.5f, 10.0f + 100.0f * sineOutHalf, 20.0f - 40.0f * sineOutHalf, 2.0f, 4.0f,
         Color{100, 100, 150, 9}},
        {"all at end", true, true, true, 1.0f, 110.0f, -20.0f, 3.0f, 6.0f, Color{0, 100, 250, 0}},
        {"only colour", false, false, true, 0.5f, 10.0f, 20.0f, 1.0f, 2.0f, Color{100, 100, 150, 9}},
        {"only position", true, false, false, 1.0f, 110.0f, -20.0f, 1.0f, 2.0f, start},
        {"none", false, false, false, 1.0f, 10.0f, 20.0f, 1.0f, 2.0f, start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingFx fx(0, nullptr, nullptr);
        // The arguments are start and duration, then per track an enable flag and its curve:
        // rotation from and to, scale from and to, colour from and to, and finally the position
        // from x, y to x, y.
        fx.setup(0.0f, 1.0f, c.position, easeSineOut, c.rotationScale, 1.0f, 3.0f, 2.0f, 6.0f, easeLinear, c.color,
                 start, Color{0, 100, 250, 0}, easeLinear, 10.0f, 20.0f, 110.0f, -20.0f);
        // The flags are the OR of the enabled tracks. A disabled track stays at its start value,
        // as in the only colour case, where x stays at 10.
        const int expectedFlags =
            (c.position ? TweenPosition : 0) | (c.rotationScale ? TweenRotationScale : 0) | (c.color ? TweenColor : 0);
        EXPECT_EQ(fx.flags, expectedFlags);
        const FxFrame frame = evaluateFx(fx, c.t);
        EXPECT_NEAR(frame.x, c.x, 1e-4f);
        EXPECT_NEAR(frame.y, c.y, 1e-4f);
        EXPECT_NEAR(frame.rotation, c.rotation, 1e-5f);
        EXPECT_NEAR(frame.scale, c.scale, 1e-5f);
        EXPECT_EQ(frame.color, c.color0);
    }
}

TEST(FxTween, ColourChannelsTruncateTowardZero) {
    struct Case {
        Color from;
        Color to;
        float t;
        Color expected;
    };
    const Case cases[] = {
        {{255, 255, 255, 18}, {255, 255, 255, 0}, 0.5f, {255, 255, 255, 9}},
        {{255, 255, 255, 18}, {255, 255, 255, 0}, 1.0f, {255, 255, 255, 0}},
        {{0, 0, 0, 0}, {0, 0, 0, 140}, 0.25f, {0, 0, 0, 35}},
        {{10, 0, 0, 0}, {0, 3, 0, 0}, 0.5f, {5, 1, 0, 0}},     // 10 - 5 = 5; 0 + 1.5 -> 1
        {{7, 0, 0, 0}, {0, 0, 0, 0}, 0.5f, {3, 0, 0, 0}},      // 3.5 -> 3
    };
    for (const Case& c : cases) {
        RecordingFx fx(0, nullptr, nullptr);
        // Only the colour track is on, so the unused position and rotation/scale curves are passed
        // as null.
        fx.setup(0.0f, 1.0f, false, nullptr, false, 0.0f, 0.0f, 1.0f, 1.0f, nullptr, true, c.from, c.to, easeLinear,
                 0.0f, 0.0f, 0.0f, 0.0f);
        // Comparing packed values checks all four channels in one comparison.
        EXPECT_EQ(evaluateFx(fx, c.t).color.packed(), c.expected.packed()) << "t=" << c.t;
    }
}

TEST(FxTween, SetupClearsEarlierTracksAndAlwaysStoresStartValues) {
    RecordingFx fx(0, nullptr, nullptr);
    fx.setup(0.0f, 1.0f, true, easeLinear, true, 0.0f, 1.0f, 1.0f, 2.0f, easeLinear, true, kWhite, Color{}, easeLinear,
             0.0f, 0.0f, 5.0f, 5.0f);
    // This second call turns every track off, but its start values still replace the first call's
    // values: x 7, y 8, rotation 0.5, scale 4 and colour {1, 2, 3, 4}. The 99 end values are never
    // reached.
    fx.setup(2.0f, 3.0f, false, nullptr, false, 0.5f, 9.0f, 4.0f, 9.0f, nullptr, false, Color{1, 2, 3, 4}, Color{},
             nullptr, 7.0f, 8.0f, 99.0f, 99.0f);
    EXPECT_EQ(fx.flags, 0);
    EXPECT_EQ(fx.start, 2.0f);
    EXPECT_EQ(fx.duration, 3.0f);
    const FxFrame frame = evaluateFx(fx, 0.5f);
    EXPECT_EQ(frame.x, 7.0f);
    EXPECT_EQ(frame.y, 8.0f);
    EXPECT_EQ(frame.rotation, 0.5f);
    EXPECT_EQ(frame.scale, 4.0f);
    EXPECT_EQ(frame.color, (Color{1, 2, 3, 4}));
}

TEST(FxList, DrawsTweenedValuesWithRawProgress) {
    ListFixture f;
    RecordingFx* fx = f.add(1, 0.0f, 2.0f);
    // Setup sets start 0 and duration 2 again, the same as the fixture gave, so after one update
    // of 1 s the progress is 1 / 2 = 0.5.
    fx->setup(0.0f, 2.0f, true, easeSineOut, true, 0.0f, 2.0f, 1.0f, 3.0f, easeSineOut, true, kWhite,
              Color{255, 255, 255, 0}, easeLinear, 0.0f, 0.0f, 100.0f, 0.0f);
    f.list.update(1.0f);
    f.drawnIds();
    ASSERT_EQ(f.draws.size(), 1u);
    const DrawRecord& record = f.draws[0];
    const float eased = std::sin(3.1415927f * 0.25f);
    EXPECT_EQ(record.t, 0.5f);   // raw, not eased
    EXPECT_NEAR(record.x, 100.0f * eased, 1e-4f);
    EXPECT_NEAR(record.rotation, 2.0f * eased, 1e-5f);
    EXPECT_NEAR(record.scale, 1.0f + 2.0f * eased, 1e-5f);
    // Linear 255 to 0 at 0.5 is 127.5.
    EXPECT_EQ(record.color.a, 127);   // 255 - 127.5, truncated
}

// Trace: the clock is at 3, so the effect starts at 3.5 and ends at 4.5. The steps bring the clock
// to 3.25 (before the start, undrawn), 3.5 (t 0), 4.0 (t 0.5) and 4.5 (t 1). Every step is a
// power-of-two fraction, so the clocks and t are exact and can be compared with EXPECT_EQ.
TEST(FxList, DelayedEffectWaitsUndrawnAndLivesItsWholeDuration) {
    ListFixture f;
    f.list.update(3.0f);   // the delay counts from the list's clock, not from 0
    f.add(1, 0.5f, 1.0f);
    struct Step {
        float dt;
        bool drawn;
        float t;
    };
    const Step steps[] = {
        {0.25f, false, 0.0f}, {0.25f, true, 0.0f}, {0.5f, true, 0.5f}, {0.5f, true, 1.0f},
    };
    for (const Step& step : steps) {
        f.list.update(step.dt);
        SCOPED_TRACE("clock " + std::to_string(f.list.clock));
        // Confirms that a waiting effect is kept and that an effect standing exactly at its end is
        // not yet removed.
        ASSERT_EQ(f.list.items.size(), 1u);
        EXPECT_EQ(f.drawnIds().size(), step.drawn ? 1u : 0u);
        if (step.drawn) {
            EXPECT_EQ(f.draws[0].t, step.t);
        }
    }
    EXPECT_TRUE(f.deleted.empty());
    // The clock stands exactly on start + duration: drawn at t = 1 above, deleted by the next update.
    f.list.update(0.0625f);
    EXPECT_TRUE(f.list.items.empty());
    EXPECT_EQ(f.deleted, std::vector<int>{1});
}

TEST(FxList, ExpiryMovesTheLastEffectIntoTheFreedSlot) {
    ListFixture f;
    f.add(0, 0.0f, 0.5f);   // A finishes first
    f.add(1, 0.0f, 2.0f);   // B
    f.add(2, 0.0f, 2.0f);   // C
    EXPECT_EQ(f.drawnIds(), (std::vector<int>{0, 1, 2}));
    // A expires in slot 0, and C, the last item, moves into that slot, so the draw order becomes C
    // then B.
    f.list.update(1.0f);
    EXPECT_EQ(f.deleted, std::vector<int>{0});
    EXPECT_EQ(f.drawnIds(), (std::vector<int>{2, 1}));
}

TEST(FxList, SeveralExpiriesInOnePassRevisitTheMovedSlot) {
    ListFixture f;
    f.add(0, 0.0f, 0.5f);
    f.add(1, 0.0f, 3.0f);
    f.add(2, 0.0f, 0.5f);
    // Trace for one update of 1 s: 0 expires and 4 moves into slot 0. 4 starts at 2, so it stays.
    // 1 is alive. 2 expires and 3 moves into slot 2, and 3 has also expired, so it goes too. That
    // leaves [4, 1], with deletions in the order 0, 2, 3.
    f.add(3, 0.0f, 0.5f);   // moves into slot 2 when 2 goes, and must be checked there too
    f.add(4, 2.0f, 0.5f);   // still waiting: stays, moved into slot 0
    f.list.update(1.0f);
    EXPECT_EQ(f.deleted, (std::vector<int>{0, 2, 3}));
    ASSERT_EQ(f.list.items.size(), 2u);
    EXPECT_EQ(static_cast<RecordingFx*>(f.list.items[0])->id, 4);
    EXPECT_EQ(static_cast<RecordingFx*>(f.list.items[1])->id, 1);
}

TEST(FxList, WithoutUpdatesAnEffectStaysAtItsLastProgress) {
    ListFixture f;
    f.add(1, 0.0f, 1.0f);
    // Three updates give the clock 0.375, and 0.375 / 1 is the progress for every following draw.
    for (int step = 0; step < 3; ++step) {
        f.list.update(0.125f);
    }
    // Drawing twice gives the same t, showing that draw does not advance the clock.
    for (int draw = 0; draw < 2; ++draw) {
        ASSERT_EQ(f.drawnIds(), (std::vector<int>{1}));
        EXPECT_EQ(f.draws[0].t, 0.375f);
    }
}

namespace {

class FxClocksInTheGameStep : public GameFixture {};

} // namespace

// Scaled time under a fresh hit is 1/8 * (1/8 + 2/8 + 3/8 + 4/8) = 10/64 = 0.15625. A SUPERBEAM
// start gives 0 + 0 + 0 + 1/8 = 0.125. The unscaled lists always get 4 * 1/8 = 0.5.
TEST_F(FxClocksInTheGameStep, ArenaListsFollowTheTimeScaleWhileTheUnscaledListAndTheHudKeepRealTime) {
    struct Case {
        const char* name;
        float hitStop;
        float superbeamStart;
        float scaledTime;   // of the four steps of 1/8 s
    };
    // A fresh hit lets 1/8, 2/8, 3/8 and 4/8 of the steps through; a SUPERBEAM start freezes the first
    // three steps and lets the fourth through whole.
    const Case cases[] = {{"no slow-down", 0.0f, 0.0f, 0.5f},
                          {"just hit", 1.0f, 0.0f, 0.15625f},
                          {"superbeam start", 0.0f, 1.0f, 0.125f}};
    // Shared by every case. Effects from earlier cases stay in the lists until their second of
    // clock has passed, so draws may hold several records per list.
    std::vector<DrawRecord> draws;
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->player.hitStop = c.hitStop;
        game->player.superbeamStart = c.superbeamStart;
        struct Watched {
            const char* list;
            FxList* fx;
            bool scaled;
            int id;
        } watched[] = {{"low", &game->fxLow, true, 0},
                       {"glow", &game->fxGlow, true, 0},
                       {"high", &game->fxHigh, true, 0},
                       {"low unscaled", &game->fxLowUnscaled, false, 0},
                       {"hud", &game->fxHud, false, 0}};
        for (Watched& w : watched) {
            // The ids keep increasing across cases, so each case's effects can be told apart from
            // the ones earlier cases left behind.
            w.id = ++id;
            RecordingFx* fx = new RecordingFx(w.id, &draws, nullptr);
            // Starts at the list's own clock, because the lists' clocks differ after earlier cases
            // under different time scales.
            fx->start = w.fx->clock;
            fx->duration = 1.0f;
            w.fx->items.push_back(fx);
        }
        for (int step = 0; step < 4; ++step) {
            game->update(0.125f, PlayerControls());
        }
        Renderer renderer(0);
        for (const Watched& w : watched) {
            draws.clear();
            w.fx->draw(renderer);
            // Finds the draw by id rather than taking the first record, because older effects from
            // earlier cases may still be drawn.
            const auto seen = std::find_if(draws.begin(), draws.end(),
                                           [&](const DrawRecord& d) { return d.id == w.id; });
            ASSERT_NE(seen, draws.end()) << w.list;
            EXPECT_EQ(seen->t, w.scaled ? c.scaledTime : 0.5f) << w.list;
        }
    }
}

TEST(FxList, ZeroDurationEffectShowsItsEndOnceAndGoes) {
    ListFixture f;
    // Duration 0 and no update yet: the first draw shows the end state at t = 1.
    f.add(1, 0.0f, 0.0f);
    EXPECT_EQ(f.drawnIds().size(), 1u);
    EXPECT_EQ(f.draws[0].t, 1.0f);
    // Any positive step moves the clock past start + 0, so the effect is removed.
    f.list.update(0.01f);
    EXPECT_TRUE(f.list.items.empty());
}

TEST(FxList, DestructionDeletesEveryRemainingEffect) {
    std::vector<DrawRecord> draws;
    std::vector<int> deleted;
    {
        FxList list;
        for (int id = 0; id < 3; ++id) {
            // Added without a start or duration, since the test only checks that the list's
            // destructor deletes what it still holds, in item order.
            list.items.push_back(new RecordingFx(id, &draws, &deleted));
        }
    }
    EXPECT_EQ(deleted, (std::vector<int>{0, 1, 2}));
}
