// Vibration pulses: ageing only while a game is played or ended with the setting on, expiry, order.
#include "game/vibration.h"

#include "app/app_state.h"
#include "app/settings.h"
#include "game/game.h"
#include "game/game_mode.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test starts with pulses allowed to age: the pulse list is empty, the setting is on, the app
// state is Playing and gGame points at this fixture's game. Tests that leave these alone therefore
// see pulses age.
class VibrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        gVibrationPulses.clear();
        gSettings.vibration = true;
        gAppState = Playing;
        gGame = &game;
    }
    // gGame is reset to null, so the global is not left pointing at the fixture's game once the
    // fixture is destroyed. The state goes back to Menus for whatever runs next.
    void TearDown() override {
        gGame = nullptr;
        gVibrationPulses.clear();
        gAppState = Menus;
    }

    // Copies each pulse's elapsed time in list order, so one comparison checks both the ages and
    // the order of the whole list.
    std::vector<float> ages() const {
        std::vector<float> result;
        for (const VibrationPulse& pulse : gVibrationPulses) {
            result.push_back(pulse.elapsed);
        }
        return result;
    }

    Game game{new GameMode()};
};

TEST_F(VibrationTest, AddAppendsCopiesInOrder) {
    VibrationPulse pulse{1, 0.0f, 0.75f};
    addVibration(pulse);
    // Changing the local pulse after the first add must not reach the stored entry, which shows
    // that addVibration stores its own copy.
    pulse.strength = 2;
    addVibration(pulse);
    ASSERT_EQ(gVibrationPulses.size(), 2u);
    EXPECT_EQ(gVibrationPulses[0].strength, 1);
    EXPECT_EQ(gVibrationPulses[1].strength, 2);
}

TEST_F(VibrationTest, PulsesAgeOnlyInAGameBeingPlayedOrEndedWithTheSettingOn) {
    struct Case {
        AppState state;
        bool vibration;
        bool withGame;
        bool ages;
    };
    const Case cases[] = {
        {Playing, true, true, true},   {GameOver, true, true, true}, {Victory, true, true, true},
        {Paused, true, true, false},   {Menus, true, true, false},   {Playing, false, true, false},
        {Playing, true, false, false},
    };
    for (const Case& c : cases) {
        gVibrationPulses.clear();
        gAppState = c.state;
        gSettings.vibration = c.vibration;
        gGame = c.withGame ? &game : nullptr;
        // With ageing, two half-second steps take elapsed from 0 to 1.0, still under the 1.2
        // duration, so the pulse stays in the list and shows its age. Without ageing it stays at
        // 0.
        addVibration({0, 0.0f, 1.2f});
        updateVibration(0.5f);
        updateVibration(0.5f);
        EXPECT_EQ(ages(), (std::vector<float>{c.ages ? 1.0f : 0.0f})) << c.state << c.vibration << c.withGame;
    }
}

TEST_F(VibrationTest, PulseExpiresInTheStepItsAgeReachesItsDuration) {
    addVibration({1, 0.0f, 0.75f});
    // 0.5 and then 0.25 bring elapsed to exactly 0.75, the duration, so the pulse is dropped in
    // that second step rather than one step later.
    updateVibration(0.5f);
    ASSERT_EQ(gVibrationPulses.size(), 1u);
    updateVibration(0.25f);
    EXPECT_TRUE(gVibrationPulses.empty());
}

TEST_F(VibrationTest, PulseThatHasNotBegunWaitsForItsStart) {
    addVibration({0, -1.0f, 0.0f});
    // A negative elapsed time counts up towards the start: -1 + 0.5 gives -0.5. The next step
    // reaches 0, which equals the zero duration, so the pulse is removed.
    updateVibration(0.5f);
    EXPECT_EQ(ages(), (std::vector<float>{-0.5f}));
    updateVibration(0.5f);
    EXPECT_TRUE(gVibrationPulses.empty());
}

TEST_F(VibrationTest, ExpiryKeepsTheOrderAndAgesThePulseThatMovedUp) {
    addVibration({0, 0.0f, 1.0f});
    addVibration({1, 0.9f, 1.0f});
    addVibration({2, 0.0f, 1.0f});
    addVibration({0, 0.5f, 1.0f});
    // After 0.25 s the ages are 0.25, 1.15, 0.25 and 0.75. The second pulse expires, and the last
    // pulse, which moves into the freed slot, must still be aged, giving 0.75.
    updateVibration(0.25f);
    ASSERT_EQ(gVibrationPulses.size(), 3u);
    EXPECT_EQ(gVibrationPulses[0].strength, 0);
    EXPECT_EQ(gVibrationPulses[1].strength, 2);
    EXPECT_EQ(ages(), (std::vector<float>{0.25f, 0.25f, 0.75f}));
}

TEST_F(VibrationTest, RemoveErasesTheGivenPulseKeepingTheOrder) {
    for (int strength : {0, 1, 2}) {
        addVibration({strength, 0.0f, 1.0f});
    }
    removeVibration(&gVibrationPulses[1]);
    ASSERT_EQ(gVibrationPulses.size(), 2u);
    EXPECT_EQ(gVibrationPulses[0].strength, 0);
    EXPECT_EQ(gVibrationPulses[1].strength, 2);

    // Neither a pulse that is not in the list nor a null pointer may remove anything.
    VibrationPulse stranger{1, 0.0f, 1.0f};
    removeVibration(&stranger);
    removeVibration(nullptr);
    EXPECT_EQ(gVibrationPulses.size(), 2u);
}

} // namespace
