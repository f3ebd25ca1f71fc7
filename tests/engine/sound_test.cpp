// Sound effects: the WAV reader on generated good and broken files, loading into OpenAL buffers,
// and the voice list on real OpenAL Soft sources (null backend), with and without a device.
#include "engine/sound.h"

#include "engine/sound_starts.h"
#include "support/loopback_audio.h"
#include "support/memory_resource.h"
#include "support/no_audio_driver.h"
#include "support/openal_test_context.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// One generated WAV file. The defaults make a canonical mono 16-bit PCM file of 100 frames at
// 22050 Hz. An override left at -1 lets makeWav derive that value from the other fields, so a case
// differs from a valid file only in the field it sets.
struct WavShape {
    int channels = 1;
    int rate = 22050;
    int bits = 16;
    int frames = 100;
    int formatTag = 1;
    int fmtChunkBytes = 16;                  // 18: an extended format chunk
    bool chunkBeforeData = false;            // a "LIST" chunk between "fmt " and "data"
    std::int64_t byteRateOverride = -1;
    std::int64_t dataBytesOverride = -1;     // the declared length, when it lies
    std::int64_t truncateTo = -1;            // cut the file short
    const char* riffTag = "RIFF";
};

// Copies exactly four characters, the width of every RIFF chunk identifier; the terminating null
// is not written.
void putTag(std::vector<unsigned char>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// Writes the low byte first, as WAV stores its fields, and keeps only the low 16 bits: 0x1234
// becomes 0x34, 0x12.
void putU16(std::vector<unsigned char>& out, unsigned value) {
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

// Little-endian over shifts 0, 8, 16 and 24: 22050 (0x5622) becomes 0x22, 0x56, 0x00, 0x00.
void putU32(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(std::uint8_t(value >> shift));
    }
}

// The size is frames times channels times bytes per sample, so the default shape gives 100 * 1 * 2
// = 200 bytes. The refusal cases cut or overstate against that 200.
std::vector<unsigned char> samplesFor(const WavShape& shape) {
    std::vector<unsigned char> samples(size_t(shape.frames) * shape.channels * (shape.bits / 8));
    for (size_t i = 0; i < samples.size(); ++i) {
        // Each byte takes the low eight bits of i * 37 + 11, so neighbouring bytes differ and a
        // read that is shifted or cut short fails the byte-for-byte comparison.
        samples[i] = std::uint8_t(i * 37 + 11);
    }
    return samples;
}

// Lays out RIFF, size, WAVE, the format chunk, an optional LIST chunk, the data header and the
// samples. With the defaults the header is 12 + 8 + 16 + 8 = 44 bytes, so the data length sits at
// bytes 40 to 43 and the samples begin at 44. The truncation offsets in the refusal cases count
// from that layout.
std::vector<unsigned char> makeWav(const WavShape& shape) {
    const std::vector<unsigned char> samples = samplesFor(shape);
    // With the defaults this is 22050 * 1 * 16 / 8 = 44100; an override lets a case make the byte
    // rate disagree with the other fields.
    const std::uint32_t byteRate = shape.byteRateOverride >= 0
                                       ? std::uint32_t(shape.byteRateOverride)
                                       : std::uint32_t(shape.rate * shape.channels * shape.bits / 8);
    std::vector<unsigned char> out;
    putTag(out, shape.riffTag);
    putU32(out, 0);   // never read
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putU32(out, std::uint32_t(shape.fmtChunkBytes));
    putU16(out, unsigned(shape.formatTag));
    putU16(out, unsigned(shape.channels));
    putU32(out, std::uint32_t(shape.rate));
    putU32(out, byteRate);
    // Block align is the bytes in one frame, for example 2 for mono 16-bit or 4 for stereo 16-bit.
    putU16(out, unsigned(shape.channels * shape.bits / 8));
    putU16(out, unsigned(shape.bits));
    // Pads with zeros up to the declared chunk size, so an 18-byte format chunk really holds 18
    // bytes and moves the data header 2 bytes later.
    for (int i = 16; i < shape.fmtChunkBytes; ++i) {
        out.push_back(0);
    }
    // The LIST chunk declares 4 bytes and holds exactly "INFO", so it is well formed; the reader
    // is still expected to refuse it because of where it stands.
    if (shape.chunkBeforeData) {
        putTag(out, "LIST");
        putU32(out, 4);
        putTag(out, "INFO");
    }
    putTag(out, "data");
    // Defaults to the true sample byte count. An override can claim more than the file holds, up
    // to 0xFFFFFFFF.
    putU32(out, shape.dataBytesOverride >= 0 ? std::uint32_t(shape.dataBytesOverride)
                                             : std::uint32_t(samples.size()));
    out.insert(out.end(), samples.begin(), samples.end());
    // Cuts last, so a truncation offset counts from the start of the finished file.
    if (shape.truncateTo >= 0) {
        out.resize(size_t(shape.truncateTo));
    }
    return out;
}

// Also checks that no read asked for more than the whole file.
bool parses(const std::vector<unsigned char>& file, WavData& wav) {
    // The largest single read may not exceed the file size, but 4 bytes are always allowed, so
    // reading one tag from an empty or tiny file does not fail this check.
    MemoryResource resource(file);
    const bool parsed = parseWav(&resource, wav);
    EXPECT_LE(resource.largestRead, std::max<long long>((long long)file.size(), 4));
    return parsed;
}

// ---------------------------------------------------------------- the WAV reader

TEST(ParseWav, ReadsCanonicalFilesWhole) {
    // Only channels, rate, bits and frames are given; every other field keeps its default. The
    // stereo 8-bit case has 74 sample bytes.
    const WavShape shapes[] = {
        {1, 22050, 16, 100},
        {2, 44100, 8, 37},
        {2, 48000, 16, 0},   // no samples at all is still a file
    };
    for (const WavShape& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.channels << " ch, " << shape.bits << " bits");
        WavData wav;
        ASSERT_TRUE(parses(makeWav(shape), wav));
        EXPECT_EQ(wav.formatTag, 1);
        EXPECT_EQ(wav.channels, shape.channels);
        EXPECT_EQ(wav.sampleRate, std::uint32_t(shape.rate));
        EXPECT_EQ(wav.byteRate, std::uint32_t(shape.rate * shape.channels * shape.bits / 8));
        EXPECT_EQ(wav.blockAlign, shape.channels * shape.bits / 8);
        EXPECT_EQ(wav.bitsPerSample, shape.bits);
        const std::vector<unsigned char> expected = samplesFor(shape);
        // The length is asserted before the byte comparison builds a vector from wav.samples, so a
        // wrong length stops the case there.
        ASSERT_EQ(wav.sampleBytes, expected.size());
        EXPECT_EQ(std::vector<unsigned char>(wav.samples, wav.samples + wav.sampleBytes), expected);
        free(wav.samples);
    }
}

TEST(ParseWav, RefusesEverythingButTheCanonicalLayout) {
    struct Case {
        const char* name;
        WavShape shape;
    };
    // Each case copies the valid default and changes one field, so a refusal can come only from
    // that change.
    auto shape = [](auto change) {
        WavShape s;
        change(s);
        return s;
    };
    const std::vector<Case> cases = {
        {"not RIFF", shape([](WavShape& s) { s.riffTag = "RIFX"; })},
        {"extended format chunk", shape([](WavShape& s) { s.fmtChunkBytes = 18; })},
        {"chunk between fmt and data", shape([](WavShape& s) { s.chunkBeforeData = true; })},
        {"not PCM", shape([](WavShape& s) { s.formatTag = 3; })},
        {"byte rate disagrees", shape([](WavShape& s) { s.byteRateOverride = 12345; })},
        {"empty file", shape([](WavShape& s) { s.truncateTo = 0; })},
        {"cut inside the RIFF header", shape([](WavShape& s) { s.truncateTo = 10; })},
        {"cut inside the format chunk", shape([](WavShape& s) { s.truncateTo = 30; })},
        {"cut inside the data length", shape([](WavShape& s) { s.truncateTo = 42; })},
        {"data shorter than declared", shape([](WavShape& s) { s.truncateTo = 44 + 150; })},
        {"data length beyond the file", shape([](WavShape& s) { s.dataBytesOverride = 201; })},
        // Would ask for 4 GiB if the length were trusted.
        {"absurd data length", shape([](WavShape& s) { s.dataBytesOverride = 0xFFFFFFFFu; })},
    };
    // Besides returning false, a refused parse must leave samples null, so a caller has nothing to
    // release.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavData wav;
        EXPECT_FALSE(parses(makeWav(c.shape), wav));
        EXPECT_EQ(wav.samples, nullptr);
    }
}

TEST(ParseWav, FailingReadsAndNoResourceAreRefused) {
    // A valid default file whose every read fails; the same WavData then also goes through a null
    // resource, and samples must be null after both.
    MemoryResource broken(makeWav({}));
    broken.failReads = true;
    WavData wav;
    EXPECT_FALSE(parseWav(&broken, wav));
    EXPECT_FALSE(parseWav(nullptr, wav));
    EXPECT_EQ(wav.samples, nullptr);
}

TEST(AlFormatFor, MonoAndStereoOfEightAndSixteenBits) {
    // Only mono or stereo of 8 or 16 bits map to an AL format; 24 bits, 3 channels and 0 channels
    // all give -1.
    EXPECT_EQ(alFormatFor(1, 8), AL_FORMAT_MONO8);
    EXPECT_EQ(alFormatFor(1, 16), AL_FORMAT_MONO16);
    EXPECT_EQ(alFormatFor(2, 8), AL_FORMAT_STEREO8);
    EXPECT_EQ(alFormatFor(2, 16), AL_FORMAT_STEREO16);
    EXPECT_EQ(alFormatFor(1, 24), -1);
    EXPECT_EQ(alFormatFor(3, 16), -1);
    EXPECT_EQ(alFormatFor(0, 16), -1);
}

// ---------------------------------------------------------------- with a device

class SoundWithDevice : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(audio.ok()) << "OpenAL Soft's null backend should always open";
        // gVoices is a global list shared by every test, so leftovers from an earlier test would
        // change the counts and indexes checked here.
        gVoices.clear();
    }

    Sound loadSound(const WavShape& shape) {
        // The resource lives only for the load call; the Sound comes back by value.
        MemoryResource resource(makeWav(shape));
        Sound sound;
        sound.load(&resource);
        return sound;
    }

    static ALint sourceState(unsigned int source) {
        // Starts at 0 so that, if the query writes nothing, the result matches none of the AL
        // states it is compared with.
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state;
    }

    // Steps the voices until the list empties or two seconds of real time have passed.
    static bool voicesDrainWithin2s() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!gVoices.empty() && std::chrono::steady_clock::now() < deadline) {
            // Each step passes a nominal 1/60 s however long the sleep took. The 5 ms sleep lets
            // the mixer play on, and the deadline bounds the wait.
            updateVoices(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return gVoices.empty();
    }

    OpenAlTestContext audio;
};

TEST_F(SoundWithDevice, LoadsIntoABufferOfTheFilesFormat) {
    // 300 stereo 16-bit frames take 300 * 2 * 2 = 1200 bytes, the 300 * 4 checked below.
    const WavShape shape{2, 32000, 16, 300};
    Sound sound = loadSound(shape);
    ASSERT_NE(sound.buffer, 0u);
    ALint frequency = 0, channels = 0, bits = 0, size = 0;
    alGetBufferi(sound.buffer, AL_FREQUENCY, &frequency);
    alGetBufferi(sound.buffer, AL_CHANNELS, &channels);
    alGetBufferi(sound.buffer, AL_BITS, &bits);
    alGetBufferi(sound.buffer, AL_SIZE, &size);
    EXPECT_EQ(frequency, 32000);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(size, 300 * 4);
}

TEST_F(SoundWithDevice, UnsupportedPcmPassesTheReaderButFailsTheUpload) {
    // Both shapes are canonical PCM, so the reader accepts them, but alFormatFor returns -1 for
    // each. The upload then fails, prints one line and leaves the buffer at 0.
    const WavShape shapes[] = {{1, 22050, 24, 50}, {3, 22050, 16, 50}};
    for (const WavShape& shape : shapes) {
        testing::internal::CaptureStdout();
        Sound sound = loadSound(shape);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(sound.buffer, 0u);
        EXPECT_EQ(printed, "Failed to fill OpenAL buffers, error code a002. \n");   // AL_INVALID_ENUM
    }
}

TEST_F(SoundWithDevice, LoadsFromAPackAndClosesWhatItOpens) {
    // broken.wav has an 18-byte format chunk, which the reader refuses. Only blip.wav and
    // broken.wav are opened: missing.wav is not in the pack and the null pack opens nothing. Both
    // opened files must be closed, including the one that failed to parse.
    MemoryResourcePack pack;
    pack.files["blip.wav"] = makeWav({});
    pack.files["broken.wav"] = makeWav(WavShape{1, 22050, 16, 100, 1, 18});
    EXPECT_NE(Sound(&pack, "blip.wav").buffer, 0u);
    EXPECT_EQ(Sound(&pack, "broken.wav").buffer, 0u);
    EXPECT_EQ(Sound(&pack, "missing.wav").buffer, 0u);
    EXPECT_EQ(Sound(nullptr, "blip.wav").buffer, 0u);
    EXPECT_EQ(pack.opened, 2);
    EXPECT_EQ(pack.closed, 2);
}

TEST_F(SoundWithDevice, PlaySetsGainPitchAndLoopingAndStartsOnlyWhenAsked) {
    // 22050 frames at 22050 Hz play for one second, so the started source is still playing when
    // its state is read.
    Sound sound = loadSound({1, 22050, 16, 22050});
    // As the checks read it, the second argument sets looping, the braces give gain and pitch, and
    // the last argument says whether to start. The held source gets defaults and must stay
    // AL_INITIAL.
    const unsigned int started = playSound(sound, true, {0.25f, 1.5f}, true);
    const unsigned int held = playSound(sound, false, {}, false);
    ASSERT_NE(started, 0u);
    ASSERT_NE(held, 0u);
    ALfloat gain = 0, pitch = 0;
    ALint looping = 0, buffer = 0;
    alGetSourcef(started, AL_GAIN, &gain);
    alGetSourcef(started, AL_PITCH, &pitch);
    alGetSourcei(started, AL_LOOPING, &looping);
    alGetSourcei(started, AL_BUFFER, &buffer);
    EXPECT_FLOAT_EQ(gain, 0.25f);
    EXPECT_FLOAT_EQ(pitch, 1.5f);
    EXPECT_EQ(looping, AL_TRUE);
    EXPECT_EQ(ALuint(buffer), sound.buffer);
    EXPECT_EQ(sourceState(started), AL_PLAYING);
    alGetSourcei(held, AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_FALSE);
    EXPECT_EQ(sourceState(held), AL_INITIAL);
    // Neither source was added to gVoices, so the test deletes both itself.
    deleteSource(started);
    deleteSource(held);
}

TEST_F(SoundWithDevice, FinishedVoicesAreDeletedAndLoopingOnesStay) {
    // Two files: one file does not start twice at once.
    Sound blipA = loadSound({1, 44100, 16, 441});   // 10 ms
    Sound blipB = loadSound({1, 44100, 16, 441});
    Sound tone = loadSound({1, 44100, 16, 4410});
    // The looping tone starts between the two short blips, so the looping voice sits in the middle
    // of the list that updateVoices walks.
    const unsigned int shortA = playSound(blipA, false, {}, true);
    const unsigned int looping = playSound(tone, true, {}, true);
    const unsigned int shortB = playSound(blipB, false, {}, true);
    addVoice({shortA, VoicePlaying, 0.0f});
    addVoice({looping, VoicePlaying, 0.0f});
    addVoice({shortB, VoicePlaying, 0.0f});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Steps until only one voice is left; the two-second bound keeps a voice that never finishes
    // from hanging the test.
    while (gVoices.size() > 1 && std::chrono::steady_clock::now() < deadline) {
        updateVoices(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(gVoices.size(), 1u);
    EXPECT_EQ(gVoices[0].source, looping);
    // alIsSource must be false, so finished voices have their sources deleted, not just dropped
    // from the list.
    EXPECT_FALSE(alIsSource(shortA));
    EXPECT_FALSE(alIsSource(shortB));
    EXPECT_EQ(sourceState(looping), AL_PLAYING);
}

TEST_F(SoundWithDevice, ASilentSoundStillPlaysAndEndsAtOnce) {
    Sound silent;   // as a failed load leaves it
    // Even with no buffer a source is made and started; having nothing to play, it must finish so
    // that the drain removes it and deletes its source.
    const unsigned int source = playSound(silent, false, {}, true);
    ASSERT_NE(source, 0u);
    addVoice({source, VoicePlaying, 0.0f});
    EXPECT_TRUE(voicesDrainWithin2s());
    EXPECT_FALSE(alIsSource(source));
}

TEST_F(SoundWithDevice, DelayedVoiceStartsWhenItsDelayRunsOut) {
    Sound tone = loadSound({1, 44100, 16, 44100});
    const unsigned int source = playSound(tone, false, {}, false);
    addVoice({source, VoiceWaiting, 0.1f});
    // The first half of the 0.1 s delay passes: the voice still waits and its source has not been
    // started.
    updateVoices(0.05f);
    EXPECT_EQ(gVoices[0].state, VoiceWaiting);
    EXPECT_EQ(sourceState(source), AL_INITIAL);
    updateVoices(0.05f);   // reaches exactly 0
    EXPECT_EQ(gVoices[0].state, VoicePlaying);
    // The delay must read exactly 0 after the start, with no leftover from the subtraction, and
    // reaching 0 counts as run out, so the voice starts on this step and not the next.
    EXPECT_EQ(gVoices[0].delay, 0.0f);
    EXPECT_EQ(sourceState(source), AL_PLAYING);
}

TEST_F(SoundWithDevice, PauseFreezesSoundsAndDelaysUntilResumed) {
    Sound tone = loadSound({1, 44100, 16, 44100});
    Sound otherTone = loadSound({1, 44100, 16, 44100});
    const unsigned int playing = playSound(tone, true, {}, true);
    const unsigned int waiting = playSound(otherTone, false, {}, false);
    addVoice({playing, VoicePlaying, 0.0f});
    addVoice({waiting, VoiceWaiting, 0.1f});

    // The pause comes before a full-second update, so that update must neither finish the paused
    // voice nor spend the waiting voice's 0.1 s delay.
    pauseAllVoices();
    updateVoices(1.0f);
    ASSERT_EQ(gVoices.size(), 2u);
    EXPECT_EQ(gVoices[0].state, VoicePaused);
    EXPECT_EQ(sourceState(playing), AL_PAUSED);
    EXPECT_EQ(gVoices[1].state, VoiceWaitingPaused);
    EXPECT_FLOAT_EQ(gVoices[1].delay, 0.1f);
    EXPECT_EQ(sourceState(waiting), AL_INITIAL);

    // Resuming restarts the paused source at once, while the waiting voice needs its two remaining
    // 0.05 s steps before it starts.
    resumeAllVoices();
    EXPECT_EQ(gVoices[0].state, VoicePlaying);
    EXPECT_EQ(sourceState(playing), AL_PLAYING);
    EXPECT_EQ(gVoices[1].state, VoiceWaiting);
    updateVoices(0.05f);
    updateVoices(0.05f);
    EXPECT_EQ(gVoices[1].state, VoicePlaying);
    EXPECT_EQ(sourceState(waiting), AL_PLAYING);
}

TEST_F(SoundWithDevice, StopAllDeletesEverySourceOnceAndTheNextUpdateEmptiesTheList) {
    std::vector<unsigned int> sources;
    // All four states are covered. Only the playing and paused voices get a started source, and
    // the paused one is also paused in OpenAL so that its source state matches its voice state.
    const VoiceState states[] = {VoicePlaying, VoiceWaiting, VoicePaused, VoiceWaitingPaused};
    for (VoiceState state : states) {
        const Sound tone = loadSound({1, 44100, 16, 44100});
        const unsigned int source = playSound(tone, true, {}, state == VoicePlaying || state == VoicePaused);
        if (state == VoicePaused) {
            alSourcePause(source);
        }
        sources.push_back(source);
        addVoice({source, state, 0.5f});
    }
    testing::internal::CaptureStdout();
    stopAllVoices();
    stopAllVoices();   // must not touch the deleted sources again
    // The capture spans both calls, so the second call must print nothing either.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (size_t i = 0; i < sources.size(); ++i) {
        EXPECT_FALSE(alIsSource(sources[i]));
        // stopAllVoices only marks entries as stopped; the list keeps all four until the next
        // update removes them.
        EXPECT_EQ(gVoices[i].state, VoiceStopped);
    }
    updateVoices(0.0f);
    EXPECT_TRUE(gVoices.empty());
}

// ---------------------------------------------------------------- heard through a loopback device

// OpenAL Soft's loopback device mixes into memory when asked, so a test hears what a cue plays at.
class SoundMixedIntoMemory : public ::testing::Test {
protected:
    static constexpr int kRate = LoopbackAudio::kRate;

    void SetUp() override {
        ASSERT_TRUE(loopback.ok());
        gVoices.clear();
    }
    void TearDown() override {
        // Stops and clears after each test, so the loopback device and the shared list start empty
        // in the next one.
        stopAllVoices();
        gVoices.clear();
    }

    // A second of a square wave between -amplitude and +amplitude (of full scale).
    static Sound squareWave(float amplitude) {
        // Builds a one-second file and then rewrites its samples from byte 44, where makeWav's
        // default layout puts the data.
        std::vector<unsigned char> file = makeWav({1, kRate, 16, kRate});
        // With amplitude 0.1 the level is 3276 (0.1 * 32767 truncated); the negative half uses
        // -3276.
        const auto level = std::int16_t(amplitude * 32767.0f);
        // The bound keeps both bytes of a frame inside the file. Fifty frames high and fifty low
        // give a period of 100 frames.
        for (size_t frame = 0; 44 + 2 * frame + 1 < file.size(); ++frame) {
            const std::int16_t sample = (frame / 50) % 2 == 0 ? level : std::int16_t(-level);
            file[44 + 2 * frame] = std::uint8_t(sample & 0xFF);
            file[44 + 2 * frame + 1] = std::uint8_t((std::uint16_t(sample) >> 8) & 0xFF);
        }
        MemoryResource resource(file);
        Sound sound;
        sound.load(&resource);
        return sound;
    }

    // The loudest sample of the mix over a tenth of a second, once the voice has settled in.
    float loudestOver100ms() {
        // Only the second render is measured, from 0.1 s to 0.2 s after the start, which the
        // one-second file still covers.
        loopback.render(kRate / 10);   // the start, where a voice may fade in
        const std::vector<float> mix = loopback.render(kRate / 10);
        float loudest = 0.0f;
        for (const float sample : mix) {
            loudest = std::max(loudest, std::fabs(sample));
        }
        return loudest;
    }

    float heardGain(const Sound& sound, float gain) {
        // Not looped and started at once; the source is deleted right after the measurement, so
        // each call is heard alone.
        const unsigned int source = playSound(sound, false, {gain, 1.0f}, true);
        EXPECT_NE(source, 0u);
        const float loudest = loudestOver100ms();
        deleteSource(source);
        return loudest;
    }

    LoopbackAudio loopback;
};

// A cue louder than 1 is heard louder, not cut to 1; a quiet cue after a loud one (whose source
// name it may get back) is heard at its own gain.
TEST_F(SoundMixedIntoMemory, CuesAreHeardAtTheirGainAboveAndBelowOne) {
    const Sound sound = squareWave(0.1f);
    ASSERT_NE(sound.buffer, 0u);
    const float unity = heardGain(sound, 1.0f);
    ASSERT_GT(unity, 0.01f);
    for (const float gain : {1.5f, 0.5f, 2.0f, 1.0f, 0.25f, 1.5f}) {
        SCOPED_TRACE(gain);
        // The ratio to the unity level must be within 0.01 of the gain: 2.0 passes only between
        // 1.99 and 2.01.
        EXPECT_NEAR(heardGain(sound, gain) / unity, gain, 0.01f);
    }
}

// One file asked to start again on the mixer's next update or on the same one: OpenAL Soft
// starts sounds on its 1,024-sample updates, and the device clock tells which one a start lands on.
TEST_F(SoundMixedIntoMemory, OneFileNeverStartsTwiceWithin30MsOfTheMixersClock) {
    constexpr int kUpdate = 1024;
    struct Case {
        const char* what;
        int updatesApart;      // mixed between the two plays
        bool sameFile;
        bool secondMade;       // the second play leaves a source of its own
        int secondStartsAfter; // updates after the first start; -1 when it never starts on its own
        float firstGain;       // the first source's gain afterwards, for 0.5 asked
    };
    // Asked on the same update, the second play makes no source of its own and raises the first
    // source's gain to 0.5 * kMostMergedGainRaise. Asked an update or two later, it makes a source
    // that starts 2 updates after the first. Another file on the same update starts at once at its
    // own gain.
    const Case cases[] = {
        {"same update", 0, true, false, -1, 0.5f * kMostMergedGainRaise},
        {"next update", 1, true, true, 2, 0.5f},
        {"two updates on", 2, true, true, 2, 0.5f},
        {"another file on the same update", 0, false, true, 0, 0.5f},
    };
    const Sound first = squareWave(0.1f);
    const Sound other = squareWave(0.1f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Four updates of mixing keep each case apart in the device clock from the case before.
        loopback.render(kUpdate * 4);   // well apart from the case before
        const unsigned int a = playSound(first, false, {0.5f, 1.0f}, true);
        ASSERT_NE(a, 0u);
        addVoice({a, VoicePlaying, 0.0f});
        for (int i = 0; i < c.updatesApart; ++i) {
            loopback.render(kUpdate);
            // A zero step lets the voice list see the mixer clock move on without using up any
            // delay.
            updateVoices(0.0f);
        }
        const unsigned int b = playSound(c.sameFile ? first : other, false, {0.5f, 1.0f}, true);
        EXPECT_EQ(b != 0u, c.secondMade);
        if (b != 0u) {
            addVoice({b, VoicePlaying, 0.0f});
        }
        // Step on, update by update, noting where the second one starts.
        int startedAfter = -1;
        // Starts counting at the update of the second play and checks the state before mixing the
        // next update. When no second source was made the loop does not run, so startedAfter stays
        // -1.
        for (int update = c.updatesApart; update <= 4 && b != 0u; ++update) {
            updateVoices(0.0f);
            ALint state = 0;
            alGetSourcei(b, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) {
                startedAfter = update;
                break;
            }
            loopback.render(kUpdate);
        }
        EXPECT_EQ(startedAfter, c.secondStartsAfter);
        ALfloat gain = 0.0f;
        // Only a merged second play changes the first source's gain; otherwise it must still read
        // the 0.5 it was given.
        alGetSourcef(a, AL_GAIN, &gain);
        EXPECT_NEAR(gain, c.firstGain, 1e-5f);
        // The update after stopping empties the list before the next case.
        stopAllVoices();
        updateVoices(0.0f);
    }
}

// ---------------------------------------------------------------- without a device

// Without a device nothing is loaded, nothing plays and nothing is printed, however many cues play.
TEST(SoundWithoutDevice, ADriverThatCannotOpenLoadsAndPlaysNothingAndPrintsNothing) {
    NoAudioDriver noDriver;
    // EXPECT_EXIT runs the body in a child process and requires exit code 0 with stderr matching
    // "^$", which means empty; the body's complaints text goes to runWithoutAudioDevice.
    EXPECT_EXIT(runWithoutAudioDevice([] {
        Complaints complaints;
        MemoryResourcePack pack;
        pack.files["blip.wav"] = makeWav({});
        const Sound fromPack(&pack, "blip.wav");
        // opened must stay 0, so without a device the pack is not even opened.
        complaints.note(fromPack.buffer != 0 || pack.opened != 0, "a sound was read from its pack");
        MemoryResource resource(makeWav({}));
        Sound fromFile;
        fromFile.load(&resource);
        // position must stay 0, so the file is not read at all.
        complaints.note(fromFile.buffer != 0 || resource.position != 0, "a sound was read from its file");
        for (int cue = 0; cue < 100; ++cue) {
            // The 100 cues cover every mix of looping and starting through cue % 2 and cue % 3,
            // and each must return source 0.
            complaints.note(playSound(fromFile, cue % 2 == 0, {}, cue % 3 != 0) != 0, "a sound made a source");
        }
        // Whatever a caller registers anyway is stepped, paused and stopped without a word.
        addVoice({0, VoicePlaying, 0.0f});
        // Voices with source 0 go through every operation, and the list must end empty after the
        // stop and the following update.
        addVoice({0, VoiceWaiting, 0.01f});
        pauseAllVoices();
        resumeAllVoices();
        updateVoices(0.02f);
        deleteSource(0);
        stopAllVoices();
        updateVoices(0.02f);
        complaints.note(!gVoices.empty(), "voices stayed in the list");
        return complaints.text;
    }),
                testing::ExitedWithCode(0), "^$");
}

} // namespace
