// The application's flow without a window: the best-score check, the end-of-step save rule, state
// changes with their menus, the lead-in, pause and resume, the game-over pacing, the victory step, the
// new-best sounds and the music fade.
#include "app/app_flow.h"
#include "app/game_menus.h"
#include "app/gloamrush_app.h"
#include "app/list_menu.h"
#include "app/main_menu.h"
#include "app/menu.h"
#include "app/music_fade.h"
#include "app/music_tracks.h"
#include "app/settings.h"
#include "app/settings_file.h"
#include "engine/input.h"
#include "engine/tavrik_app.h"
#include "game/background_scene.h"
#include "game/controls.h"
#include "game/enemies/enemy.h"
#include "game/game.h"
#include "game/run_stats.h"
#include "game/trinket.h"
#include "game/vibration.h"
#include "game/wave_script.h"
#include "game/waves_mode.h"
#include "support/played_cues.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace {

// One run-loop step of a thirtieth of a second, used wherever a test steps the flow as the game
// would.
constexpr float kStep = 1.0f / 30.0f;

// The application's long-lived objects as init leaves them, and nothing else.
class FlowTest : public ::testing::Test {
protected:
    // Every test starts from default settings, no pending save, the Menus state and fresh menu
    // stacks; the game's own stack holds a placeholder menu until a game state replaces it.
    void SetUp() override {
        gSettings = defaultSettings();
        gSaveLevel = SaveLevelNone;
        gAppState = Menus;
        gStateTime = 0.0f;
        gControls = PlayerControls();
        gBackgroundScene = new BackgroundScene();
        gMainMenuStack = new MenuStack(buildMainMenu());
        gGameMenuStack = new MenuStack(new GamePlaceholderMenu());
    }

    // Resets every global a test may touch, the music handles included, so one test's game, menus
    // or tracks never reach the next.
    void TearDown() override {
        for (MenuStack** stack : {&gMainMenuStack, &gGameMenuStack}) {
            (*stack)->clear();
            delete *stack;
            *stack = nullptr;
        }
        delete gGame;
        gGame = nullptr;
        delete gBackgroundScene;
        gBackgroundScene = nullptr;
        gAppState = Menus;
        gGameStarting = 0;
        gLeadInTime = 0.0f;
        gStartWave = 0;
        gNewBest = false;
        gMusicFade = 0.0f;
        gCurrentMusicTrack = 0;
        for (unsigned int& track : gMusicTracks) {
            track = 0;
        }
        gVibrationPulses.clear();
    }

    // A game as the play menu starts it, already past its lead-in.
    void startPlaying(GameModeType type, int startWave = 0) {
        createGame(type, startWave);
        gStartWave = startWave;
        setAppState(Playing);
    }

    // The state as the flow enters it, with its menus.
    static void enterState(AppState state) {
        // Paused is reached through Playing and pauseGame, so the pause menu is pushed as in a
        // real game.
        if (state == Paused) {
            setAppState(Playing);
            pauseGame();
        } else {
            setAppState(state);
        }
    }

    // An empty string when the stack has no menu.
    static std::string topMenuId(const MenuStack* stack) {
        const Menu* top = stack->top();
        return top != nullptr ? top->id : std::string();
    }
};

TEST_F(FlowTest, BestScoreCheckComparesWithTheOwnModesBestOnlyAndIsStrict) {
    // The last four cases use scores beyond 32 bits. With k32 + 1 against a stored 2, a 32-bit
    // comparison would see 1 against 2 and miss the new best, so these cases show that the whole
    // 64-bit score is compared.
    constexpr std::int64_t k32 = std::int64_t(1) << 32;
    struct Case {
        GameModeType mode;
        std::int64_t storedWaves;
        std::int64_t storedEndless;
        std::int64_t score;
        bool newBest;
    };
    const Case cases[] = {
        {GameModeWaves, 100, 0, 100, false},              // equal is no new best
        {GameModeWaves, 100, 0, 101, true},
        {GameModeWaves, 0, 500, 200, true},               // the Endless best is not looked at
        {GameModeEndless, 500, 100, 200, true},           // nor the Waves best
        {GameModeEndless, 0, 300, 299, false},
        {GameModeWaves, 0, 0, 0, false},                  // a run that scored nothing
        {GameModeWaves, 5000000000, 0, 4999999999, false},
        {GameModeWaves, 5000000000, 0, 5000000001, true},
        {GameModeEndless, 0, 2, k32 + 1, true},           // 1 when cut to 32 bits
        {GameModeEndless, 0, k32 - 1, k32, true},         // 0 when cut to 32 bits
        {GameModeWaves, k32 + 5, 0, 6, false},            // 5 when cut to 32 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " score " << c.score);
        // Each case starts from defaults, since the case before may have stored a new best and
        // raised a save.
        gSettings = defaultSettings();
        gSaveLevel = SaveLevelNone;
        gSettings.bestScoreWaves = c.storedWaves;
        gSettings.bestScoreEndless = c.storedEndless;
        startPlaying(c.mode);
        gGame->player.score = c.score;
        // A marker: bestRunStats reads 77 only if this run's stats replaced the stored ones, and 0
        // otherwise.
        gGame->runStats.kills = 77;

        // Entering GameOver is what runs the best-score check.
        setAppState(GameOver);

        EXPECT_EQ(gNewBest, c.newBest);
        // Entering the state never plays the new-best sound; that waits for the end menu.
        EXPECT_FALSE(gHiscoreCuePlayed);
        const std::int64_t expectedWaves = c.newBest && c.mode == GameModeWaves ? c.score : c.storedWaves;
        const std::int64_t expectedEndless = c.newBest && c.mode == GameModeEndless ? c.score : c.storedEndless;
        EXPECT_EQ(gSettings.bestScoreWaves, expectedWaves);
        EXPECT_EQ(gSettings.bestScoreEndless, expectedEndless);
        EXPECT_EQ(bestRunStats(c.mode).kills, c.newBest ? 77 : 0);
        EXPECT_EQ(gSaveLevel, c.newBest ? SaveLevelNewBest : SaveLevelNone);
        // The end menu is built after the check, so it knows the outcome.
        const auto* menu = dynamic_cast<const GameOverMenu*>(gGameMenuStack->top());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->newBest, c.newBest);
    }
}

TEST_F(FlowTest, VictoryAlsoChecksTheBestScoreButAPauseDoesNot) {
    // Pausing with 50 over a best of 10 changes nothing; entering Victory then stores 50 and shows
    // the won-game menu.
    gSettings.bestScoreWaves = 10;
    startPlaying(GameModeWaves);
    gGame->player.score = 50;
    pauseGame();
    EXPECT_EQ(gAppState, Paused);
    EXPECT_EQ(gSettings.bestScoreWaves, 10);
    EXPECT_EQ(gSaveLevel, SaveLevelNone);

    setAppState(Victory);
    EXPECT_TRUE(gNewBest);
    EXPECT_EQ(gSettings.bestScoreWaves, 50);
    EXPECT_EQ(topMenuId(gGameMenuStack), kGameWonMenuId);
}

// One application step with the state and save request given, as the run loop makes it.
TEST_F(FlowTest, EndOfStepSaveWaitsWhilePlayingUnlessItIsANewBest) {
    struct Case {
        SaveLevel level;
        AppState state;
        bool saved;
    };
    // Playing holds tutorial and settings saves back, but a new best is written even during play;
    // every other state writes whatever is pending.
    const Case cases[] = {
        {SaveLevelNone, Menus, false},
        {SaveLevelTutorial, Menus, true},
        {SaveLevelSettings, Menus, true},
        {SaveLevelTutorial, Playing, false},
        {SaveLevelSettings, Playing, false},
        {SaveLevelNewBest, Playing, true},
        {SaveLevelSettings, Paused, true},
        {SaveLevelTutorial, GameOver, true},
        {SaveLevelNewBest, GameOver, true},
        {SaveLevelSettings, Victory, true},
    };
    GloamrushApp app(makeAppConfig());
    const std::string path = settingsFilePath();
    ASSERT_FALSE(path.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " state " << c.state);
        // Removing the file first lets its existence after the step show whether this very step
        // saved.
        std::filesystem::remove(path);
        createGame(GameModeWaves, 0);
        enterState(c.state);
        gSaveLevel = c.level;
        gSettings.musicVolume = 3;   // only in memory until a save

        app.update(kStep);

        EXPECT_EQ(gAppState, c.state);
        EXPECT_EQ(std::filesystem::exists(path), c.saved);
        // A written save clears the request; one held back keeps its level for a later step.
        EXPECT_EQ(gSaveLevel, c.saved ? SaveLevelNone : c.level);
        if (c.saved) {
            // The file is written at 512 bytes, and reloading it brings back the volume that was
            // set only in memory.
            EXPECT_EQ(std::filesystem::file_size(path), 512u);
            gSettings = defaultSettings();
            loadSettings();
            EXPECT_EQ(gSettings.musicVolume, 3);
        }
    }
}

// A request raised while playing survives the step unwritten; the first step after the pause
// writes it and clears gSaveLevel.
TEST_F(FlowTest, ASettingsSaveRaisedInPlayIsWrittenOnceTheGamePauses) {
    GloamrushApp app(makeAppConfig());
    const std::string path = settingsFilePath();
    std::filesystem::remove(path);
    startPlaying(GameModeWaves);
    requestSave(SaveLevelSettings);
    app.update(kStep);
    EXPECT_FALSE(std::filesystem::exists(path));

    gControls.pause = ButtonReleased;
    updatePlayingState(kStep);
    ASSERT_EQ(gAppState, Paused);
    app.update(kStep);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(gSaveLevel, SaveLevelNone);
}

// startGame creates the wave-10 game and shows it in the background with one ripple from the
// player's position. It also puts the placeholder in the main menu, while the state stays Menus.
TEST_F(FlowTest, StartGameRunsTheLeadInWithoutUpdatingTheGame) {
    startGame(GameModeWaves, 10);

    ASSERT_NE(gGame, nullptr);
    EXPECT_EQ(gGame->mode->type(), GameModeWaves);
    EXPECT_EQ(static_cast<WavesMode*>(gGame->mode)->waveIndex, 10);
    EXPECT_EQ(gStartWave, 10);
    EXPECT_EQ(gBackgroundScene->game, gGame);
    EXPECT_EQ(topMenuId(gMainMenuStack), kGamePlaceholderMenuId);
    ASSERT_EQ(gBackgroundScene->heightMap.ripples.size(), 1u);
    const Ripple& ripple = gBackgroundScene->heightMap.ripples[0];
    EXPECT_EQ(ripple.x, gGame->player.position.x);
    EXPECT_EQ(ripple.y, gGame->player.position.y);
    EXPECT_EQ(ripple.radius, 2048.0f);
    EXPECT_EQ(ripple.amplitude, 1.0f);
    EXPECT_EQ(ripple.duration, 2.0f);

    // Quarter steps reach exactly 1 s: Playing comes with the fourth.
    struct Row {
        AppState state;
        bool introActive;
        float introProgress;
        int starting;
    };
    // Intro progress follows sin(π/2 · t) over the one-second lead-in: after 0.5 s it is sin(π/4),
    // about 0.707. gGameStarting stays 1 until Playing, then drops to 0.
    const Row rows[] = {
        {Menus, true, std::sin(kHalfPi * 0.25f), 1},
        {Menus, true, std::sin(kHalfPi * 0.5f), 1},
        {Menus, true, std::sin(kHalfPi * 0.75f), 1},
        {Playing, false, 1.0f, 0},
    };
    const float gameTime = gGame->time;
    for (const Row& row : rows) {
        // The test advances the state clock itself, as the run loop does before calling the
        // state's update.
        gStateTime += 0.25f;
        updateMenusState(0.25f);
        EXPECT_EQ(gAppState, row.state);
        EXPECT_EQ(gGame->introActive, row.introActive);
        EXPECT_FLOAT_EQ(gGame->introProgress, row.introProgress);
        EXPECT_EQ(gGameStarting, row.starting);
    }
    // The lead-in never steps the game, and entering Playing sets both clocks back to zero.
    EXPECT_EQ(gGame->time, gameTime);
    EXPECT_EQ(gLeadInTime, 0.0f);
    EXPECT_EQ(gStateTime, 0.0f);
}

TEST_F(FlowTest, PauseButtonPausesAndAReleaseResumesOnceThePopAnimationEnds) {
    startPlaying(GameModeWaves);
    gControls.pause = ButtonReleased;
    updatePlayingState(kStep);
    ASSERT_EQ(gAppState, Paused);
    EXPECT_EQ(topMenuId(gGameMenuStack), kPauseMenuId);
    EXPECT_FLOAT_EQ(gGameMenuStack->duration, 0.25f);

    // Let the pause menu arrive, then release the button again.
    gControls.pause = ButtonUp;
    // Ten steps make a third of a second, longer than the 0.25-s push, so its transition has ended
    // by the check below.
    for (int i = 0; i < 10; ++i) {
        updatePausedState(kStep);
    }
    ASSERT_EQ(gGameMenuStack->transition, nullptr);
    gControls.pause = ButtonReleased;
    // The release starts the pop animation but leaves the state Paused.
    updatePausedState(kStep);
    EXPECT_EQ(gAppState, Paused);
    ASSERT_NE(gGameMenuStack->transition, nullptr);
    gControls.pause = ButtonUp;

    // 0.25 s of pop animation: still paused through it, playing from the step that passes it.
    float waited = 0.0f;
    // Steps of 0.0625 s add up exactly in binary, so waited can be compared with ==. Four steps
    // make exactly 0.25 s and the game is still paused; the fifth, at 0.3125 s, resumes it.
    while (gAppState == Paused && waited < 1.0f) {
        updatePausedState(0.0625f);
        waited += 0.0625f;
    }
    EXPECT_EQ(gAppState, Playing);
    EXPECT_EQ(waited, 0.3125f);
}

TEST_F(FlowTest, PauseReleaseOverAConfirmationDoesNotResume) {
    startPlaying(GameModeWaves);
    pauseGame();
    // The exit confirmation sits above the pause menu, so twenty steps with the pause button
    // released leave the game paused.
    gGameMenuStack->push(buildExitMenu(), false);
    gControls.pause = ButtonReleased;
    for (int i = 0; i < 20; ++i) {
        updatePausedState(kStep);
    }
    EXPECT_EQ(gAppState, Paused);
}

TEST_F(FlowTest, ALostGameGoesToGameOverWithItsMenuAndEndsBackInTheMainMenu) {
    gMainMenuStack->push(new GamePlaceholderMenu(), false);
    startPlaying(GameModeEndless);
    // Negative lives end the game on the next Playing step; the game-over menu comes with the dark
    // frame colour and no end cue yet.
    gGame->player.lives = -1;
    // A pending pulse, so the test can see that returning to the menus clears the pulses.
    gVibrationPulses.push_back(VibrationPulse{1, 0.0f, 1.0f});
    updatePlayingState(kStep);
    ASSERT_EQ(gAppState, GameOver);
    EXPECT_FALSE(gEndCuePlayed);
    EXPECT_EQ(topMenuId(gGameMenuStack), kGameOverMenuId);
    EXPECT_EQ(gGameMenuStack->frameColour, (Color{0, 0, 0, 160}));

    Game* lostGame = gGame;
    // Back in Menus the lost game is kept but detached from the background, and the ripples and
    // pulses are gone. The main stack's top is the main menu again, replacing the placeholder
    // pushed at the start, with no transition.
    resetGameState();
    setAppState(Menus);
    EXPECT_EQ(gGame, lostGame);   // kept until the next game
    EXPECT_EQ(gBackgroundScene->game, nullptr);
    EXPECT_TRUE(gBackgroundScene->heightMap.ripples.empty());
    EXPECT_TRUE(gVibrationPulses.empty());
    EXPECT_EQ(topMenuId(gMainMenuStack), kMainMenuId);
    EXPECT_EQ(gMainMenuStack->transition, nullptr);
}

TEST_F(FlowTest, VictoryMenuHasItsOwnFrameColourAndWaitsForTheEndOfRun) {
    startPlaying(GameModeWaves);
    setAppState(Victory);
    EXPECT_EQ(gGameMenuStack->frameColour, (Color{160, 160, 160, 64}));
    // The won-game menu waits until the end-of-run transition has passed 23 s: exactly 23.0 is
    // still too early, 23.01 is not.
    EXPECT_FALSE(isVictoryMenuTime());
    gGame->transition = TransitionKind::EndOfRun;
    gGame->transitionTime = 23.0f;
    EXPECT_FALSE(isVictoryMenuTime());
    gGame->transitionTime = 23.01f;
    EXPECT_TRUE(isVictoryMenuTime());
    // Pausing brings back the dark frame colour.
    setAppState(Paused);
    EXPECT_EQ(gGameMenuStack->frameColour, (Color{0, 0, 0, 160}));
}

TEST_F(FlowTest, GameOverSlowsTheGameToAStopBetweenOneAndFourSeconds) {
    // Full speed up to 1 s, then a straight fall to zero at 4 s: factor = 1 - (t - 1) / 3, so 2.5
    // s gives 0.5 and 3.7 s gives 0.1.
    const std::pair<float, float> rows[] = {
        {0.0f, 1.0f}, {1.0f, 1.0f}, {1.3f, 0.9f}, {2.5f, 0.5f}, {3.7f, 0.1f}, {4.0f, 0.0f}, {9.0f, 0.0f},
    };
    for (const auto& [t, factor] : rows) {
        EXPECT_NEAR(gameOverSlowdown(t), factor, 1e-6f) << "t = " << t;
    }
}

TEST_F(FlowTest, GameOverPlaysItsSoundAndOpensItsMenuAfterTwoSeconds) {
    startPlaying(GameModeWaves);
    gGame->player.lives = -1;
    updatePlayingState(kStep);
    ASSERT_EQ(gAppState, GameOver);
    // The game-over menu is on top from the first step, but the end sound stays silent while the
    // state clock is at most 2 s; the first step past that plays it.
    while (gStateTime <= 2.0f) {
        updateGameOverState(kStep);
        EXPECT_FALSE(gEndCuePlayed);
        EXPECT_EQ(topMenuId(gGameMenuStack), kGameOverMenuId);
        gStateTime += kStep;
    }
    updateGameOverState(kStep);
    EXPECT_TRUE(gEndCuePlayed);
}

TEST_F(FlowTest, CreateGameOfNoModeLeavesNoGame) {
    // A game of no mode deletes the earlier game and detaches it from the background.
    createGame(GameModeWaves, 0);
    createGame(GameModeNone, 0);
    EXPECT_EQ(gGame, nullptr);
    EXPECT_EQ(gBackgroundScene->game, nullptr);
}

TEST(MusicFade, StepsTowardTheTargetWithoutPassingIt) {
    struct Case {
        float fade;
        float target;
        float dt;
        float expected;
    };
    // The fade moves by 4/3 per second and stops at the target. From 0, 0.25 s gives 1/3; from 1
    // toward 0, 0.375 s gives 0.5; from 1 toward 0.3, 0.75 s would reach 0 but stops at 0.3.
    const Case cases[] = {
        {0.0f, 1.0f, 0.25f, 1.0f / 3.0f},
        {0.9f, 1.0f, 0.25f, 1.0f},
        {1.0f, 0.0f, 0.375f, 0.5f},
        {0.2f, 0.0f, 0.25f, 0.0f},
        {1.0f, 0.3f, 0.75f, 0.3f},
        {0.0f, 0.3f, 0.75f, 0.3f},
        {0.3f, 0.3f, 0.25f, 0.3f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(stepMusicFade(c.fade, c.target, c.dt), c.expected, 1e-6f)
            << c.fade << " -> " << c.target << " in " << c.dt;
    }
}

// The tracks are handles the music player does not know: switching them only moves the handles.
TEST_F(FlowTest, MusicFadesOutBeforeEverySwitchAndToThirtyPercentWhilePaused) {
    // Distinct handles (100 + index) make every switch visible in gCurrentMusicTrack; the menu's
    // track is index 0.
    for (unsigned int i = 0; i < kMusicTrackCount; ++i) {
        gMusicTracks[i] = 100 + i;
    }
    createGame(GameModeWaves, 0);
    const unsigned int menuTrack = gMusicTracks[0];
    const unsigned int waveTrack = gGame->mode->musicTrack();
    ASSERT_NE(waveTrack, menuTrack);
    struct Row {
        AppState state;
        float dt;
        float fade;
        unsigned int track;
    };
    // A track switches only on a step that ends with the fade at zero, and the fade stays at zero
    // on that step. Menus and Playing aim at full volume, Paused at 0.3 and GameOver at silence,
    // after which the track is 0. Resuming from 0.3 for 0.375 s gives 0.3 + 0.5 = 0.8.
    const Row rows[] = {
        {Menus, 0.25f, 0.0f, menuTrack},          // silent at start: switched at once
        {Menus, 0.375f, 0.5f, menuTrack},
        {Menus, 0.75f, 1.0f, menuTrack},
        {Playing, 0.375f, 0.5f, menuTrack},       // fading out the menu music
        {Playing, 0.375f, 0.0f, waveTrack},       // silent: the game's track starts
        {Playing, 0.75f, 1.0f, waveTrack},
        {Paused, 0.375f, 0.5f, waveTrack},
        {Paused, 0.375f, 0.3f, waveTrack},
        {Paused, 1.0f, 0.3f, waveTrack},
        {Playing, 0.375f, 0.8f, waveTrack},       // back up on resume
        {GameOver, 0.375f, 0.3f, waveTrack},
        {GameOver, 0.375f, 0.0f, 0u},             // silence from here on
        {GameOver, 1.0f, 1.0f, 0u},               // the level rises with nothing to play
        {Menus, 0.375f, 0.5f, 0u},                // so the menu music waits for it to fall
        {Menus, 0.375f, 0.0f, menuTrack},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        gAppState = row.state;
        const unsigned int before = gCurrentMusicTrack;
        updateMusic(row.dt);
        EXPECT_NEAR(gMusicFade, row.fade, 1e-5f) << "row " << i;
        EXPECT_EQ(gCurrentMusicTrack, row.track) << "row " << i;
        // Any switch restarts the track's play time.
        if (gCurrentMusicTrack != before) {
            EXPECT_EQ(gMusicTrackTime, 0.0f) << "row " << i;
        }
    }
}

// The end of a game as the run loop steps it: the state clock moves on after each step.
class EndOfGameFlow : public FlowTest {
protected:
    // Releases the input these tests attach, before the shared teardown runs.
    void TearDown() override {
        detachInput();
        FlowTest::TearDown();
    }
    // The last wave with nothing left on the field: the next Playing step wins the game.
    void winOn(std::int64_t score) {
        startPlaying(GameModeWaves, kLastWaveIndex);
        // Emptying the field and marking every group launched lets isWaveDone hold. On the last
        // wave the trinket list must be empty too, and the one Playing step then enters Victory.
        for (std::vector<Enemy*>* list : {&gGame->enemies, &gGame->pendingSpawns}) {
            for (Enemy* enemy : *list) delete enemy;
            list->clear();
        }
        for (Trinket* trinket : gGame->trinkets) delete trinket;
        gGame->trinkets.clear();
        for (ScheduleGroup& group : static_cast<WavesMode*>(gGame->mode)->schedule->groups) group.launched = true;
        gGame->player.score = score;
        updatePlayingState(kStep);
    }
    // Negative lives make the next Playing step enter GameOver.
    void loseOn(std::int64_t score) {
        startPlaying(GameModeWaves);
        gGame->player.score = score;
        gGame->player.lives = -1;
        updatePlayingState(kStep);
    }
    static void endStep(AppState state) {
        if (state == Victory) {
            updateVictoryState(kStep);
        } else {
            updateGameOverState(kStep);
        }
        // The clocks advance after the update, in the run loop's order.
        gStateTime += kStep;
        ++gUpdateCounter;
    }
};

// The new-best sound waits for the end menu, plays once, and is the won game's own one on a victory.
TEST_F(EndOfGameFlow, ANewBestSoundsOnceWhenTheEndMenuComes) {
    PlayedCues cues;
    ASSERT_TRUE(cues.ok());
    struct Case {
        const char* name;
        AppState state;
        std::int64_t score;   // the stored best is 100
        const char* cue;
        const char* otherCue;
        int plays;
    };
    const Case cases[] = {
        {"lost with a new best", GameOver, 500, "new_hiscore", "new_hiscore_win", 1},
        {"lost on the best", GameOver, 100, "new_hiscore", "new_hiscore_win", 0},
        {"won with a new best", Victory, 500, "new_hiscore_win", "new_hiscore", 1},
        {"won below the best", Victory, 50, "new_hiscore_win", "new_hiscore", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both outcomes are compared with the Waves best, since both games are Waves games; a
        // score equal to it is no new best.
        gSettings.bestScoreWaves = 100;
        if (c.state == Victory) {
            winOn(c.score);
        } else {
            loseOn(c.score);
        }
        ASSERT_EQ(gAppState, c.state);
        // Only cues played by the end steps are counted.
        cues.forget();
        // No new-best sound may play before the end menu shows; the 30-s bound stops the loop if
        // the menu never comes.
        while (!isGameMenuStackShown()) {
            endStep(c.state);
            ASSERT_EQ(cues.count(c.cue), 0);
            ASSERT_LT(gStateTime, 30.0f);
        }
        // A further second of steps shows the sound plays at most once.
        for (int i = 0; i < 30; ++i) endStep(c.state);
        EXPECT_EQ(cues.count(c.cue), c.plays);
        EXPECT_EQ(cues.count(c.otherCue), 0);
        resetGameState();
    }
}

// The move and Space (the SUPERBEAM) held through the end of play neither move the highlight of the
// menu that appears nor choose when let go; a new press of Space chooses.
TEST_F(EndOfGameFlow, KeysHeldFromPlayAreIgnoredByTheMenuThatAppears) {
    struct Case {
        const char* name;
        AppState state;
        const char* menuId;
    };
    const Case cases[] = {
        {"paused", Paused, kPauseMenuId},
        {"lost", GameOver, kGameOverMenuId},
        {"won", Victory, kGameWonMenuId},
    };
    gControlType = ControlType::KeyboardMouse;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One step of the run loop in the state, which advances the menus' repeat timer too.
        const auto step = [&c] {
            gMenuRepeatTimer += kStep;
            if (c.state == Paused) {
                updatePausedState(kStep);
            } else if (c.state == Victory) {
                updateVictoryState(kStep);
            } else {
                updateGameOverState(kStep);
            }
            gStateTime += kStep;
            ++gUpdateCounter;
        };
        detachInput();
        // The keys go down before the game ends, and the update counter moves on so the presses
        // belong to an earlier step.
        onKey(nullptr, kKeyS, 0, GLFW_PRESS, 0);
        onKey(nullptr, kKeySpace, 0, GLFW_PRESS, 0);
        ++gUpdateCounter;
        gMenuRepeatTimer = 5.0f;   // long past the repeat delay after a game
        if (c.state == Paused) {
            startPlaying(GameModeWaves);
            pauseGame();
        } else if (c.state == Victory) {
            winOn(0);
        } else {
            loseOn(0);
        }
        ASSERT_EQ(gAppState, c.state);

        // The highlighted entry, or -1 when the menu is not on top.
        const auto highlighted = [&c] {
            const Menu* top = gGameMenuStack->top();
            return top != nullptr && top->id == c.menuId ? static_cast<const ListMenu*>(top)->selected : -1;
        };
        int shownSteps = 0;
        int movedSteps = 0;
        // Up to 900 steps (30 s) leaves room for the won game's 23-s wait; the loop ends after 75
        // steps with the menu shown, or as soon as the state changes.
        for (int i = 0; i < 30 * 30 && shownSteps < 75 && gAppState == c.state; ++i) {
            step();   // the won game's menu comes after 23 s
            if (isGameMenuStackShown()) {
                ++shownSteps;
                movedSteps += highlighted() != 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(gAppState, c.state) << "chose while the keys were held";
        EXPECT_EQ(movedSteps, 0) << "of " << shownSteps << " steps with the menu shown";

        // Letting go must neither choose nor move the highlight off the first entry.
        onKey(nullptr, kKeyS, 0, GLFW_RELEASE, 0);
        onKey(nullptr, kKeySpace, 0, GLFW_RELEASE, 0);
        for (int i = 0; i < 3; ++i) {
            step();
        }
        EXPECT_EQ(gAppState, c.state) << "letting go of Space chose";
        EXPECT_EQ(highlighted(), 0);

        // A fresh press and release of Space chooses within 15 steps, leaving the state.
        onKey(nullptr, kKeySpace, 0, GLFW_PRESS, 0);
        step();
        onKey(nullptr, kKeySpace, 0, GLFW_RELEASE, 0);
        for (int i = 0; i < 15 && gAppState == c.state; ++i) {
            step();
        }
        EXPECT_NE(gAppState, c.state) << "a new press of Space did not choose";
        resetGameState();
        detachInput();
    }
}

// Until its menu comes, a won game still takes the move from the keys, but never fire nor SUPERBEAM.
TEST_F(EndOfGameFlow, VictoryPassesTheMoveButNeverFireNorSuperbeam) {
    winOn(0);
    ASSERT_EQ(gAppState, Victory);
    gControlType = ControlType::KeyboardMouse;
    detachInput();
    // readControls still reports the held keys and button, so it is the Victory update that
    // refuses fire and superbeam.
    onKey(nullptr, kKeyRight, 0, GLFW_PRESS, 0);
    onKey(nullptr, kKeySpace, 0, GLFW_PRESS, 0);
    onMouseButton(nullptr, kMouseLeft, GLFW_PRESS, 0);
    const PlayerControls held = readControls(gGame);
    ASSERT_GT(held.moveX, 0.0f);
    ASSERT_TRUE(held.fire);
    ASSERT_TRUE(held.superbeam);
    gGame->player.superbeamMeter = 7.0f;
    const float startX = gGame->player.position.x;
    int firingSteps = 0;
    // Over half a second the player must move more than 10 units right, never fire, and keep its
    // superbeam meter of 7 unspent, while the menu is not yet due.
    for (int i = 0; i < 15; ++i) {
        endStep(Victory);
        firingSteps += gGame->player.firing ? 1 : 0;
    }
    EXPECT_EQ(firingSteps, 0);
    EXPECT_GT(gGame->player.position.x, startX + 10.0f);
    EXPECT_EQ(gGame->player.superbeamTimer, 0.0f);
    EXPECT_EQ(gGame->player.superbeamMeter, 7.0f);
    EXPECT_FALSE(isVictoryMenuTime());
}

} // namespace
