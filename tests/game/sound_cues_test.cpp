// Sound cues on real OpenAL Soft sources (null backend) with generated WAV files: the table, loading,
// playing by name, random layers, the kill-sound tier of a step and the two kept loops.
#include "game/sound_cues.h"

#include "app/settings.h"
#include "engine/random.h"
#include "engine/resource_pack.h"
#include "engine/sound.h"
#include "game/enemies/enemy.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "support/openal_test_context.h"
#include "support/pack_fixture.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// One application step of sixty per second, the time each endStep gives the voice list.
constexpr float kStep = 1.0f / 60.0f;
// Left out of the fixture pack: its cue must still play, silently.
const char* const kMissingFile = "game_over";

// Writes the low byte first, as WAV fields are little-endian: 0x1234 goes out as 0x34 then 0x12.
void putU16(std::string& out, unsigned value) {
    out.push_back(char(value & 0xff));
    out.push_back(char((value >> 8) & 0xff));
}

// Four bytes, low byte first, one shift of 8 bits per byte.
void putU32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(char((value >> shift) & 0xff));
    }
}

// A canonical 16-bit mono PCM file of two seconds at 8 kHz; seed varies the samples.
std::string makeWav(int seed) {
    // Mono 16-bit at 8000 frames a second for two seconds gives 16000 frames and 32000 data bytes.
    const std::uint32_t rate = 8000;
    const std::uint32_t frames = rate * 2;
    std::string out = "RIFF";
    // The RIFF size counts everything after this field: the 36 header bytes still to come plus the
    // data, so 36 + 32000 = 32036.
    putU32(out, 36 + frames * 2);
    out += "WAVEfmt ";
    // Then the format chunk: 16 bytes, PCM (1), one channel, the rate, a byte rate of rate * 2, a
    // block of 2 bytes per frame and 16 bits per sample.
    putU32(out, 16);
    putU16(out, 1);
    putU16(out, 1);
    putU32(out, rate);
    putU32(out, rate * 2);
    putU16(out, 2);
    putU16(out, 16);
    out += "data";
    putU32(out, frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // A sawtooth masked to 16 bits; the seed shifts its start, so no two generated files hold
        // the same samples.
        putU16(out, unsigned((i * 97 + unsigned(seed) * 131) & 0xffff));
    }
    return out;
}

// A set, so a file named by several cues or layers is counted once; "High_score" serves two cues.
std::set<std::string> tableFiles() {
    std::set<std::string> files;
    for (const auto& cue : gCueTable) {
        for (const CueLayer& layer : cue.second) {
            files.insert(layer.files.begin(), layer.files.end());
        }
    }
    return files;
}

int sourceInt(unsigned int source, int param) {
    ALint value = 0;
    alGetSourcei(source, param, &value);
    return value;
}

float sourceFloat(unsigned int source, int param) {
    ALfloat value = 0.0f;
    alGetSourcef(source, param, &value);
    return value;
}

// The file whose buffer the source plays; empty when none matches.
std::string fileOf(unsigned int source) {
    // OpenAL reports 0 for a source with no buffer, and 0 is also the buffer of the missing file's
    // entry, so such a source maps to that file.
    const unsigned int buffer = unsigned(sourceInt(source, AL_BUFFER));
    for (const auto& entry : gCueSounds) {
        if (entry.second.buffer == buffer) {
            return entry.first;
        }
    }
    return std::string();
}

std::vector<Voice> liveVoices() {
    std::vector<Voice> live;
    // Stopped voices stay in gVoices until updateVoices drops them, so this filter shows what is
    // still sounding or waiting.
    for (const Voice& voice : gVoices) {
        if (voice.state != VoiceStopped) {
            live.push_back(voice);
        }
    }
    return live;
}

std::vector<std::string> liveFiles() {
    std::vector<std::string> files;
    for (const Voice& voice : liveVoices()) {
        files.push_back(fileOf(voice.source));
    }
    return files;
}

// An enemy of a chosen explosion size, any value allowed.
class SizedEnemy : public Enemy {
public:
    // Type, score and threat all return 0, so explosionSize is the only thing that makes one
    // SizedEnemy differ from another.
    SizedEnemy(Game* game, int size) : Enemy(game, -1, 32, 1, 100.0f, 100.0f), size(size) {}
    int typeId() const override { return 0; }
    int scoreValue() const override { return 0; }
    int threatWeight() const override { return 0; }
    int explosionSize() const override { return size; }

    int size;
};

// The cue table loaded from a folder of generated WAV files, with a fresh loop state.
class SoundCues : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(audio.ok());
        // The table must exist first: tableFiles reads it to decide which WAV files to write.
        buildCueTable();
        int seed = 0;
        for (const std::string& file : tableFiles()) {
            if (file != kMissingFile) {
                // Seeds run from 1 in set order. An ASSERT failing here returns from SetUp before
                // pack is made, which is why TearDown checks it for null.
                ASSERT_TRUE(writeFile(dir.file(file + ".wav"), makeWav(++seed)));
            }
        }
        pack = new FileResourcePack(dir.path);
        // Loads every table file, so kMissingFile gets an entry whose buffer is 0.
        loadCueSounds(pack);
        // At setting 10 a voice's gain is its cue volume unchanged; the gain test works through
        // other settings.
        gSettings.soundVolume = 10;
        // The loop state and the random generator are process globals, so each test starts them
        // afresh to be independent of the order tests run in.
        gCueLoopState = CueLoopState();
        seedRandom(1);
    }
    void TearDown() override {
        // Voices go before the sounds are freed, and the loop state is reset so no source name
        // outlives its test in the globals.
        stopAllVoices();
        gVoices.clear();
        freeCueSounds();
        gCueTable.clear();
        gCueLoopState = CueLoopState();
        if (pack != nullptr) {
            pack->close();
            delete pack;
        }
    }
    // The end of one application step: the cues, then the voice list.
    void endStep() {
        // Cues first: they stop loops nobody kept and play the step's kill tier. The voice update
        // that follows drops voices that are now stopped.
        updateCues();
        updateVoices(kStep);
    }

    OpenAlTestContext audio;
    ScratchDir dir;
    ResourcePack* pack = nullptr;
};

TEST_F(SoundCues, TableNamesItsFilesVolumesAndDelays) {
    struct Row {
        const char* cue;
        std::vector<std::string> files;
        float volume;
        float delay;
    };
    const Row rows[] = {
        {"trinket_pickup", {"13", "12", "11", "10", "9", "8", "7", "6", "5", "4"}, 1.0f, 0.0f},
        {"trinket_spawn", {"trinket_spawn"}, 0.69f, 0.0f},
        {"superbeam_ready", {"superbeam_ready_2"}, 1.5f, 0.0f},
        {"enemy_kill_low", {"enemy_kill_med"}, 0.3f, 0.0f},
        {"enemy_borderbeamer_beam", {"enemy_borderbeamer_fire"}, 0.45f, 0.0f},
        {"new_hiscore", {"High_score"}, 1.0f, 2.0f},
        {"new_hiscore_win", {"High_score"}, 1.0f, 0.0f},
        {"menu_hover", {"UI_Hover"}, 0.7f, 0.0f},
        {"end_powerup", {"end_powerup_3"}, 1.0f, 2.5f},
    };
    // Only some cues are checked row by row, but the count pins the whole table.
    EXPECT_EQ(gCueTable.size(), 32u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cue);
        ASSERT_EQ(gCueTable.count(row.cue), 1u);
        const std::vector<CueLayer>& layers = gCueTable[row.cue];
        ASSERT_EQ(layers.size(), 1u);
        EXPECT_EQ(layers[0].files, row.files);
        EXPECT_EQ(layers[0].volumes, std::vector<float>{row.volume});
        EXPECT_EQ(layers[0].delays, std::vector<float>{row.delay});
        // An empty pitch list means pitch 1, as CueLayerPicks shows.
        EXPECT_TRUE(layers[0].pitches.empty());
    }
}

TEST_F(SoundCues, EveryFileLoadsOnceAndAMissingOneStaysSilent) {
    // The missing file counts too: it has an entry, only with buffer 0.
    EXPECT_EQ(gCueSounds.size(), tableFiles().size());   // "High_score" serves two cues
    for (const auto& entry : gCueSounds) {
        SCOPED_TRACE(entry.first);
        if (entry.first == kMissingFile) {
            EXPECT_EQ(entry.second.buffer, 0u);
        } else {
            EXPECT_NE(entry.second.buffer, 0u);
        }
    }
    // The cue of the missing file still makes its (silent) voice.
    playCue("gameover");
    EXPECT_EQ(liveVoices().size(), 1u);
    // Loading again replaces the sounds rather than adding to them.
    loadCueSounds(pack);
    EXPECT_EQ(gCueSounds.size(), tableFiles().size());
}

// At the end, cues still sound (the Exit click's own, a fire loop): a buffer a source holds cannot
// be deleted, so their voices go first, and every buffer goes without a word.
TEST_F(SoundCues, FreeingTheSoundsStopsTheVoicesFirstAndDeletesEveryBuffer) {
    playCue("menu_click");
    keepPlayerFireLoop();
    playCue("new_hiscore");   // still waiting out its delay
    ASSERT_EQ(liveVoices().size(), 3u);
    // Names are gathered before freeing, because freeing empties gCueSounds and leaves stopped
    // voices out of the live list.
    std::vector<unsigned int> sources;
    for (const Voice& voice : gVoices) sources.push_back(voice.source);
    std::vector<unsigned int> buffers;
    for (const auto& entry : gCueSounds) {
        if (entry.second.buffer != 0) buffers.push_back(entry.second.buffer);
    }
    testing::internal::CaptureStdout();
    freeCueSounds();
    // freeCueSounds must print nothing to stdout.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(gCueSounds.empty());
    EXPECT_TRUE(liveVoices().empty());
    for (const unsigned int source : sources) EXPECT_FALSE(alIsSource(source)) << source;
    for (const unsigned int buffer : buffers) EXPECT_FALSE(alIsBuffer(buffer)) << buffer;
}

TEST_F(SoundCues, UnknownNamesPlayNothingAndDrawNothing) {
    for (const char* name : {"enemy_hit", "combo_down", "gamewin", "end_flash_long", ""}) {
        // One scripted value: if playCue or startCueLoop drew a random number, randomValue would
        // no longer return 4242 afterwards.
        scriptRandomValues({4242});
        playCue(name);
        EXPECT_EQ(startCueLoop(name), 0u) << name;
        EXPECT_TRUE(gVoices.empty()) << name;
        // 4242 coming back proves no draw was spent on the unknown name.
        EXPECT_EQ(randomValue(), 4242) << name;
    }
}

TEST_F(SoundCues, GainIsTheCueVolumeTimesTheSoundSetting) {
    struct Case {
        int setting;
        const char* cue;
        const char* file;
        float gain;
    };
    const Case cases[] = {
        {5, "player_fire", "player_fire", 0.2f},
        {10, "superbeam_ready", "superbeam_ready_2", 1.5f},   // above 1 stays above 1
        {10, "menu_click", "menu_confirm", 1.0f},
        {0, "menu_click", "menu_confirm", 0.0f},              // silent, but still a voice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cue) + " at setting " + std::to_string(c.setting));
        // Stopping and then updating with zero time empties the voice list, so each case sees only
        // its own voice.
        stopAllVoices();
        updateVoices(0.0f);
        gSettings.soundVolume = c.setting;
        playCue(c.cue);
        const std::vector<Voice> voices = liveVoices();
        ASSERT_EQ(voices.size(), 1u);
        EXPECT_EQ(voices[0].state, VoicePlaying);
        EXPECT_EQ(fileOf(voices[0].source), c.file);
        // Gain is cue volume times setting over 10: player_fire at setting 5 gives 0.4 * 5 / 10 =
        // 0.2, and 1.5 at setting 10 is not clamped.
        EXPECT_NEAR(sourceFloat(voices[0].source, AL_GAIN), c.gain, 1e-6f);
        EXPECT_EQ(sourceFloat(voices[0].source, AL_PITCH), 1.0f);
        EXPECT_EQ(sourceInt(voices[0].source, AL_LOOPING), AL_FALSE);
        EXPECT_EQ(sourceInt(voices[0].source, AL_SOURCE_STATE), AL_PLAYING);
    }
}

TEST_F(SoundCues, DelayedCueWaitsAndAPauseHoldsTheDelay) {
    playCue("new_hiscore");
    ASSERT_EQ(gVoices.size(), 1u);
    const unsigned int source = gVoices[0].source;
    // The source is set up but not started, so OpenAL still reports AL_INITIAL.
    EXPECT_EQ(gVoices[0].state, VoiceWaiting);
    EXPECT_EQ(gVoices[0].delay, 2.0f);
    EXPECT_EQ(sourceInt(source, AL_SOURCE_STATE), AL_INITIAL);

    // Five seconds pass while paused and none of them counts against the delay.
    pauseAllVoices();
    updateVoices(5.0f);
    resumeAllVoices();
    // 1.5 of the 2-second delay has passed; 0.5 remains, so the voice still waits.
    updateVoices(1.5f);
    ASSERT_EQ(gVoices.size(), 1u);
    EXPECT_EQ(gVoices[0].state, VoiceWaiting);
    // The last 0.5 seconds brings the total to 2.0 and the voice starts playing.
    updateVoices(0.5f);
    EXPECT_EQ(gVoices[0].state, VoicePlaying);
    EXPECT_EQ(sourceInt(source, AL_SOURCE_STATE), AL_PLAYING);
}

TEST_F(SoundCues, LayersDrawFileThenPitchThenVolumeThenDelayInOrder) {
    CueLayer first;
    first.files = {"enemy_kill", "enemy_kill_high", "menu_confirm"};
    first.volumes = {0.2f, 0.6f};
    first.pitches = {0.5f, 1.5f};
    CueLayer second;
    second.files = {"player_hit"};
    second.volumes = {0.5f, 0.7f, 0.9f};   // three values give 0
    // Three values give 0 without a draw, so this layer's gain is 0 whatever the sound setting.
    second.delays = {1.0f, 3.0f};
    gCueTable["layered"] = {first, second};

    // First layer: file 4 % 3 = 1, pitch at the top, volume at the bottom, no delay draw.
    // Second layer: its single file still draws; then only the delay draws.
    scriptRandomValues({4, 32767, 0, 9, 32767, 777});
    // Draws in order: 4 picks file 4 % 3 = 1; 32767 picks the second pitch, 1.5; 0 picks the first
    // volume, 0.2; 9 is the second layer's file draw; 32767 picks the second delay, 3.0. No other
    // draw is made, so 777 is left.
    playCue("layered");
    EXPECT_EQ(randomValue(), 777);

    ASSERT_EQ(gVoices.size(), 2u);
    const Voice& a = gVoices[0];
    EXPECT_EQ(fileOf(a.source), "enemy_kill_high");
    EXPECT_EQ(a.state, VoicePlaying);
    EXPECT_NEAR(sourceFloat(a.source, AL_PITCH), 1.5f, 1e-6f);
    EXPECT_NEAR(sourceFloat(a.source, AL_GAIN), 0.2f, 1e-6f);
    const Voice& b = gVoices[1];
    EXPECT_EQ(fileOf(b.source), "player_hit");
    EXPECT_EQ(b.state, VoiceWaiting);
    EXPECT_EQ(b.delay, 3.0f);
    EXPECT_EQ(sourceFloat(b.source, AL_GAIN), 0.0f);
    EXPECT_EQ(sourceFloat(b.source, AL_PITCH), 1.0f);
}

// A draw of 0 picks the first of two values and 32767 the second, whatever their order, so {3, 1}
// with 32767 gives 1.
TEST(CueLayerPicks, ListsOfNoneOneTwoOrMoreValues) {
    struct Case {
        std::vector<float> values;
        std::vector<int> draws;
        float expected;
    };
    const Case cases[] = {
        {{}, {}, 0.0f},
        {{0.7f}, {}, 0.7f},
        {{1.0f, 3.0f}, {0}, 1.0f},
        {{1.0f, 3.0f}, {32767}, 3.0f},
        {{3.0f, 1.0f}, {32767}, 1.0f},
        {{1.0f, 2.0f, 3.0f}, {}, 0.0f},
    };
    for (const Case& c : cases) {
        CueLayer layer;
        layer.files = {"x"};
        layer.delays = c.values;
        layer.pitches = c.values;
        std::vector<int> script = c.draws;
        // Each list is drawn from twice, once by pickDelay and once for the pitch, so the draws
        // are queued twice; volumes stay empty and cost no draw.
        script.insert(script.end(), c.draws.begin(), c.draws.end());
        script.push_back(555);
        scriptRandomValues(script);
        EXPECT_EQ(layer.pickDelay(), c.expected);
        const CueVolumePitch picked = layer.pickVolumePitch();
        // Three values give 0 for pitch as for delay; only an empty list falls back to 1.
        EXPECT_EQ(picked.pitch, c.values.empty() ? 1.0f : c.expected);   // an empty pitch list means 1
        EXPECT_EQ(picked.volume, 1.0f);
        EXPECT_EQ(randomValue(), 555) << "draw count for " << c.values.size() << " values";
    }
}

TEST_F(SoundCues, OnlyTheHighestKillTierOfAStepPlays) {
    struct Case {
        const char* name;
        std::vector<KillCueTier> kills;
        std::vector<std::string> played;
    };
    const Case cases[] = {
        {"no kill", {}, {}},
        {"one small", {KillCueTier::Low}, {"enemy_kill_med"}},
        {"one of each size", {KillCueTier::Low, KillCueTier::High, KillCueTier::Normal}, {"enemy_kill_high"}},
        {"superbeam wins", {KillCueTier::Normal, KillCueTier::Superbeam, KillCueTier::High}, {"superbeam_kill"}},
        {"none changes nothing", {KillCueTier::Normal, KillCueTier::None}, {"enemy_kill"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stopAllVoices();
        updateVoices(0.0f);
        // Every tier noted in one step is kept only if higher than the one already pending; None
        // never lowers it.
        for (KillCueTier tier : c.kills) {
            noteKillCueTier(tier);
        }
        endStep();
        EXPECT_EQ(liveFiles(), c.played);
        // Playing the tier clears it, which is why the next step below stays silent.
        EXPECT_EQ(gCueLoopState.killTier, KillCueTier::None);
        // The tier lasts one step.
        stopAllVoices();
        updateVoices(0.0f);
        endStep();
        EXPECT_TRUE(liveVoices().empty());
    }
}

TEST(KillCueTiers, AKillNotesTheSuperbeamTierOrItsExplosionSize) {
    struct Case {
        float superbeamTimer;
        bool byPlayer;
        int size;
        KillCueTier expected;
    };
    const Case cases[] = {
        {0.0f, true, int(ExplosionSize::Small), KillCueTier::Low},
        {0.0f, true, int(ExplosionSize::Medium), KillCueTier::Normal},
        {0.0f, false, int(ExplosionSize::Large), KillCueTier::High},
        {0.0f, true, 7, KillCueTier::None},                               // no other size raises it
        {2.5f, true, int(ExplosionSize::Small), KillCueTier::Superbeam},
        {2.5f, false, int(ExplosionSize::Small), KillCueTier::Low},      // a kill by rule during a SUPERBEAM
    };
    Game game{new GameMode()};
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size) + (c.byPlayer ? " by player" : " by rule") +
                     " superbeam " + std::to_string(c.superbeamTimer));
        // A plain TEST has no fixture, so the tier is cleared by hand before each case and the
        // loop state reset after the loop.
        gCueLoopState.killTier = KillCueTier::None;
        game.player.superbeamTimer = c.superbeamTimer;
        SizedEnemy enemy(&game, c.size);
        // The SUPERBEAM tier needs both a running superbeam timer and a kill by the player;
        // otherwise the explosion size decides, and a size not among the known ones leaves None.
        noteKillCue(game, enemy, c.byPlayer);
        EXPECT_EQ(gCueLoopState.killTier, c.expected);
        // A lower kill later in the step never lowers the tier.
        noteKillCueTier(KillCueTier::Low);
        EXPECT_GE(int(gCueLoopState.killTier), int(c.expected));
    }
    gCueLoopState = CueLoopState();
}

TEST_F(SoundCues, FireLoopLastsExactlyWhileItIsKept) {
    keepPlayerFireLoop();
    const unsigned int source = gCueLoopState.fireSource;
    ASSERT_NE(source, 0u);
    for (int step = 0; step < 5; ++step) {
        endStep();
        // Keeping again before each endStep holds the same source: the loop is never restarted.
        keepPlayerFireLoop();
        ASSERT_EQ(liveVoices().size(), 1u) << "step " << step;
        EXPECT_EQ(gCueLoopState.fireSource, source);
    }
    EXPECT_EQ(fileOf(source), "player_fire");
    EXPECT_EQ(sourceInt(source, AL_LOOPING), AL_TRUE);
    EXPECT_EQ(sourceInt(source, AL_SOURCE_STATE), AL_PLAYING);
    // The fire cue's volume at setting 10; the gain test's 0.2 at setting 5 is half of it.
    EXPECT_NEAR(sourceFloat(source, AL_GAIN), 0.4f, 1e-6f);
    endStep();   // kept in this step
    EXPECT_EQ(liveVoices().size(), 1u);

    endStep();   // nobody asked: stopped, and gone after the voice update
    EXPECT_TRUE(gVoices.empty());
    EXPECT_EQ(gCueLoopState.fireSource, 0u);
    EXPECT_EQ(gCueLoopState.fireKind, FireLoopNone);

    keepPlayerFireLoop();   // a new request starts a new loop
    ASSERT_EQ(liveVoices().size(), 1u);
    EXPECT_EQ(sourceInt(gCueLoopState.fireSource, AL_LOOPING), AL_TRUE);
}

TEST_F(SoundCues, SwitchingFireKindsReplacesTheLoopAtOnce) {
    keepPlayerFireLoop();
    endStep();
    // The switch happens at the keep call itself, not at the next endStep: the player loop is
    // already stopped.
    keepSuperbeamFireLoop();
    EXPECT_EQ(gCueLoopState.fireKind, FireLoopSuperbeam);
    EXPECT_EQ(liveFiles(), std::vector<std::string>{"superbeam_fire"});
    EXPECT_EQ(sourceInt(gCueLoopState.fireSource, AL_LOOPING), AL_TRUE);
    endStep();
    keepPlayerFireLoop();
    EXPECT_EQ(gCueLoopState.fireKind, FireLoopPlayer);
    EXPECT_EQ(liveFiles(), std::vector<std::string>{"player_fire"});
}

TEST_F(SoundCues, BorderBeamersShareOneBeamLoop) {
    keepBorderBeamerBeamLoop();
    // A second keep in the same step reuses the one beam voice instead of adding another.
    keepBorderBeamerBeamLoop();
    EXPECT_EQ(liveFiles(), std::vector<std::string>{"enemy_borderbeamer_fire"});
    endStep();
    keepBorderBeamerBeamLoop();
    EXPECT_EQ(liveVoices().size(), 1u);
    endStep();
    // The step after 633 has no keep, so the beam stops and the voice update drops it.
    endStep();
    EXPECT_TRUE(liveVoices().empty());
    EXPECT_EQ(gCueLoopState.beamSource, 0u);
}

TEST_F(SoundCues, ALoopWhoseVoiceWasDroppedIsStartedAgain) {
    keepPlayerFireLoop();
    keepBorderBeamerBeamLoop();
    endStep();
    // Dropping the voices leaves the loop state still naming their sources; the next keeps must
    // see those voices are gone and start new ones.
    stopAllVoices();
    updateVoices(kStep);
    ASSERT_TRUE(gVoices.empty());

    keepPlayerFireLoop();
    keepBorderBeamerBeamLoop();
    const std::vector<Voice> voices = liveVoices();
    ASSERT_EQ(voices.size(), 2u);
    for (const Voice& voice : voices) {
        EXPECT_EQ(sourceInt(voice.source, AL_LOOPING), AL_TRUE);
        EXPECT_EQ(sourceInt(voice.source, AL_SOURCE_STATE), AL_PLAYING);
    }
    // New voices are appended in call order, fire first and then beam.
    EXPECT_EQ(gCueLoopState.fireSource, voices[0].source);
    EXPECT_EQ(gCueLoopState.beamSource, voices[1].source);
}

TEST_F(SoundCues, StoppingAnOldLoopNeverStopsASoundOnItsReusedSource) {
    // Dropped by the voice list first, or still waiting there as a stopped voice.
    for (bool droppedFirst : {true, false}) {
        SCOPED_TRACE(droppedFirst ? "dropped" : "stopped, not yet dropped");
        stopAllVoices();
        updateVoices(0.0f);
        gCueLoopState = CueLoopState();
        keepPlayerFireLoop();
        const unsigned int loopSource = gCueLoopState.fireSource;
        endStep();
        // Without the update the stopped loop voice stays in the list; with it, the voice is gone.
        // Both cases must end alike.
        stopAllVoices();
        if (droppedFirst) {
            updateVoices(kStep);
        }
        playCue("menu_click");
        const std::vector<Voice> voices = liveVoices();
        ASSERT_EQ(voices.size(), 1u);
        const unsigned int clickSource = voices[0].source;
        // OpenAL Soft hands the freed name out again: the case this guards against.
        ASSERT_EQ(clickSource, loopSource);

        // The fire loop was not kept, so updateCues stops its old source name, which must not
        // touch the click now on it.
        endStep();   // nobody keeps the fire loop
        ASSERT_EQ(liveVoices().size(), 1u);
        EXPECT_EQ(liveVoices()[0].source, clickSource);
        EXPECT_EQ(sourceInt(clickSource, AL_SOURCE_STATE), AL_PLAYING);
        EXPECT_EQ(gCueLoopState.fireSource, 0u);

        keepPlayerFireLoop();   // a keep never adopts the click as its loop
        EXPECT_NE(gCueLoopState.fireSource, clickSource);
        EXPECT_EQ(liveVoices().size(), 2u);
    }
}

TEST_F(SoundCues, GameResetForgetsLoopsButKeepsThePendingTier) {
    keepPlayerFireLoop();
    keepSuperbeamFireLoop();
    keepBorderBeamerBeamLoop();
    noteKillCueTier(KillCueTier::High);
    stopAllVoices();
    // resetCueLoops clears the loop sources, kinds and kept flags but leaves a noted kill tier
    // pending.
    resetCueLoops();
    EXPECT_EQ(gCueLoopState.fireSource, 0u);
    EXPECT_EQ(gCueLoopState.fireKind, FireLoopNone);
    EXPECT_EQ(gCueLoopState.beamSource, 0u);
    EXPECT_FALSE(gCueLoopState.fireKept);
    EXPECT_FALSE(gCueLoopState.beamKept);
    EXPECT_EQ(gCueLoopState.killTier, KillCueTier::High);
    // This drops the stopped voices so the only live one after endStep is the kill cue.
    updateVoices(kStep);
    endStep();
    EXPECT_EQ(liveFiles(), std::vector<std::string>{"enemy_kill_high"});
}

} // namespace
