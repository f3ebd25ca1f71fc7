// The sounds the game world plays, read back by cue name from the real voices: trinkets, Beamers,
// BorderBeamers, the end of a wave and the finale.
#include "game_test_support.h"

#include "app/settings.h"
#include "engine/random.h"
#include "game/end_of_run.h"
#include "game/enemies/beamer.h"
#include "game/enemies/border_beamer.h"
#include "game/wave_script.h"
#include "game/waves_mode.h"
#include "support/played_cues.h"
#include "support/case_names.h"

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float kStep = 1.0f / 30.0f;

// A live game of the test mode whose cues are read back by name; its helpers serve the rows below.
class CueGame : public GameFixture {
public:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(cues.ok());
        // Nothing here is about the ship being hurt.
        game->player.hitTimer = 1000.0f;
    }
    void run(float seconds) {
        for (int i = 0; i < int(seconds / kStep + 0.5f); ++i) step(kStep);
    }
    Trinket* addTrinket(TrinketKind kind, float x, float y) {
        Trinket* trinket = new TestTrinket(game, kind, x, y);
        game->trinkets.push_back(trinket);
        return trinket;
    }
    // An enemy carrying cubes and diamonds by turns, killed without credit; it lets them go when the
    // next step removes it.
    void killCarrier(int trinkets) {
        TestEnemy* carrier = addEnemy(0, 300.0f, 300.0f);
        for (int i = 0; i < trinkets; ++i) {
            carrier->addTrinket(new Trinket(game, i % 2 == 0 ? TrinketKind::Cube : TrinketKind::Diamond));
        }
        game->killEnemy(carrier, false);
    }
    void addBeamer() {
        Beamer* beamer = new Beamer(game, 4, 1100.0f, 400.0f);
        beamer->spawnTimer = 0.0f;
        game->enemies.push_back(beamer);
    }
    // A pair as the factory appends it, both members arriving, run for the given time; then member 1
    // (the one that fires) or 2 may be killed. Both arrive 1.5 s after construction; their 8-s cycle
    // runs from then: the charge 4 s into it, the first member firing from 6 s to 8 s.
    void borderPair(float seconds, int killed = 0) {
        BorderBeamerPair pair = buildBorderBeamerPair(game, -1);
        game->enemies.push_back(pair.second);
        game->enemies.push_back(pair.first);
        run(seconds);
        if (killed != 0) game->killEnemy(killed == 1 ? pair.first : pair.second, false);
    }

    PlayedCues cues;
};

struct CueCase {
    const char* name;
    std::function<void(CueGame&)> arrange;   // may run steps of its own before the watched ones
    float seconds;                           // then watched
    std::vector<std::pair<std::string, int>> counts;
};

void PrintTo(const CueCase& c, std::ostream* os) { *os << c.name; }

class CueRow : public CueGame, public ::testing::WithParamInterface<CueCase> {};

TEST_P(CueRow, PlaysItsCuesThisOften) {
    const CueCase& c = GetParam();
    c.arrange(*this);
    cues.forget();
    run(c.seconds);
    for (const auto& [cue, times] : c.counts) {
        EXPECT_EQ(cues.count(cue), times) << cue;
    }
}

const CueCase kCueCases[] = {
    {"two trinkets picked up and a waiting one not",
     [](CueGame& t) {
         t.addTrinket(TrinketKind::Cube, 720.0f, 400.0f);
         t.addTrinket(TrinketKind::Diamond, 730.0f, 400.0f);
         t.addTrinket(TrinketKind::Cube, 720.0f, 400.0f)->spawnDelay = 5.0f;
     },
     kStep, {{"trinket_pickup", 2}, {"trinket_spawn", 0}}},
    {"a carrier releasing three trinkets", [](CueGame& t) { t.killCarrier(3); }, kStep, {{"trinket_spawn", 1}}},
    {"two carriers releasing in one step",
     [](CueGame& t) {
         t.killCarrier(2);
         t.killCarrier(1);
     },
     kStep, {{"trinket_spawn", 2}}},
    {"a carrier with nothing to release", [](CueGame& t) { t.killCarrier(0); }, kStep, {{"trinket_spawn", 0}}},
    {"a waiting trinket appearing",
     [](CueGame& t) { t.addTrinket(TrinketKind::Cube, 100.0f, 100.0f)->spawnDelay = 0.2f; }, 0.5f,
     {{"trinket_spawn", 1}, {"trinket_missed", 0}}},
    {"an optional trinket running out",
     [](CueGame& t) { t.addTrinket(TrinketKind::Diamond, 100.0f, 100.0f)->lifetime = 0.1f; }, 0.5f,
     {{"trinket_missed", 1}, {"trinket_pickup", 0}}},
    {"a required trinket never running out",
     [](CueGame& t) {
         Trinket* trinket = t.addTrinket(TrinketKind::Cube, 100.0f, 100.0f);
         trinket->lifetime = 0.1f;
         trinket->required = true;
     },
     0.5f, {{"trinket_missed", 0}}},
    {"a beamer taking aim, still charging", [](CueGame& t) { t.addBeamer(); }, 0.5f,
     {{"enemy_beamer_aim", 1}, {"enemy_beamer_fire", 0}}},
    {"a beamer over two of its cycles", [](CueGame& t) { t.addBeamer(); }, 2.5f,
     {{"enemy_beamer_aim", 2}, {"enemy_beamer_fire", 2}}},
    {"a border pair idle", [](CueGame& t) { t.borderPair(0.0f); }, 5.4f, {{"enemy_borderbeamer_charge", 0}}},
    {"a border pair's first cycle", [](CueGame& t) { t.borderPair(0.0f); }, 9.5f,
     {{"enemy_borderbeamer_charge", 2}, {"enemy_borderbeamer_cancel", 0}}},
    {"a border pair's second cycle", [](CueGame& t) { t.borderPair(9.5f); }, 8.0f,
     {{"enemy_borderbeamer_charge", 2}}},
    {"the firing member removed", [](CueGame& t) { t.borderPair(8.5f, 1); }, kStep,
     {{"enemy_borderbeamer_cancel", 1}}},
    {"the first member removed before firing", [](CueGame& t) { t.borderPair(6.5f, 1); }, kStep,
     {{"enemy_borderbeamer_cancel", 0}}},
    {"the partner removed while the first fires", [](CueGame& t) { t.borderPair(8.5f, 2); }, kStep,
     {{"enemy_borderbeamer_cancel", 0}}},
};

INSTANTIATE_TEST_SUITE_P(GameCues, CueRow, ::testing::ValuesIn(kCueCases), CaseNamed());

// A Waves game whose cues are read back by name.
class WavesCues : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(cues.ok());
        seedRandom(5);
        gSettings = defaultSettings();
        gSettings.showTutorial = false;
        mode = new WavesMode(wave);
        game = new Game(mode);
        gGame = game;
        game->player.hitTimer = 1000.0f;
    }
    void TearDown() override {
        gGame = nullptr;
        delete game;
    }
    // The wave is done: every group launched and nothing left on the field.
    void finishWave() {
        for (std::vector<Enemy*>* list : {&game->enemies, &game->pendingSpawns}) {
            for (Enemy* enemy : *list) delete enemy;
            list->clear();
        }
        for (Trinket* trinket : game->trinkets) delete trinket;
        game->trinkets.clear();
        for (ScheduleGroup& group : mode->schedule->groups) group.launched = true;
        // Nor the spawn sound of the wave's start, gone with its enemies.
        game->spawnedThisStep = false;
    }

    int wave = 9;
    PlayedCues cues;
    WavesMode* mode = nullptr;
    Game* game = nullptr;
};

TEST_F(WavesCues, AWaveEndsWithOneSoundAndTheNextStartsWithOneSpawnSound) {
    finishWave();
    game->update(kStep, PlayerControls());
    ASSERT_EQ(game->transition, TransitionKind::WaveComplete);
    EXPECT_EQ(cues.names(), std::vector<std::string>{"wave_complete"});

    // Not again while the transition runs.
    while (mode->waveIndex == 9) {
        cues.forget();
        game->update(kStep, PlayerControls());
        ASSERT_LT(game->time, 10.0f);
    }
    // Wave 10 starts in this step with an emitter and five asteroids: one spawn sound.
    EXPECT_EQ(cues.count("wave_complete"), 0);
    EXPECT_GE(game->enemies.size(), 6u);
    EXPECT_EQ(cues.count("enemy_spawn"), 1);
}

class FinaleCues : public WavesCues {
protected:
    void SetUp() override {
        wave = kLastWaveIndex;
        WavesCues::SetUp();
    }
};

TEST_F(FinaleCues, TheFinalePlaysItsCuesInOrderEachOnce) {
    finishWave();
    std::vector<std::string> played;
    std::vector<float> startedAt;
    while (game->transitionTime < 21.0f) {
        cues.forget();
        game->update(kStep, PlayerControls());
        ASSERT_EQ(game->transition, TransitionKind::EndOfRun);
        for (const std::string& name : cues.names()) {
            played.push_back(name);
            startedAt.push_back(game->transitionTime);
        }
    }
    // "end_flash_long" has no sound of its own.
    const std::vector<std::string> expected = {"end_level_warp", "end_level_warp", "end_level_warp_full",
                                               "end_powerup", "end_flash", "end_flash", "end_flash",
                                               "end_flash"};
    ASSERT_EQ(played, expected);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_GE(startedAt[i], kEndSequenceCues[i].start) << i;
        EXPECT_LT(startedAt[i], kEndSequenceCues[i].start + 2.5f * kStep) << i;
    }
}

}  // namespace
