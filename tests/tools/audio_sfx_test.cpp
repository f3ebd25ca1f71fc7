// Tests of the sound-cue files: the exact names the cue table asks for, a header the game's
// reader accepts, clean levels, clickless edges, tails that die away, seamless loops, rising
// pickup chimes, kills with a body that stay short, and a Beamer's aim that swoops up and climbs.
#include "tools/audio_band_power.h"
#include "tools/audio_sfx.h"
#include "tools/audio_spectrum.h"
#include "tools/audio_wav_writer.h"

#include "audio_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace {

// Every file the game's sound-cue table names, letter case included.
const std::set<std::string> kCueFiles = {
    "trinket_spawn", "13", "12", "11", "10", "9", "8", "7", "6", "5", "4", "trinket_missed", "player_hit",
    "player_fire", "superbeam_ready_2", "superbeam_no", "superbeam_begin", "superbeam_offline", "superbeam_fire",
    "superbeam_kill", "enemy_spawn", "enemy_kill_med", "enemy_kill", "enemy_kill_high", "beamer_aim",
    "beamer_fire", "enemy_borderbeamer_aim", "enemy_borderbeamer_fire", "power_down", "combo_up",
    "wave_complete", "High_score", "game_over", "Player_destroyed", "menu_confirm", "UI_Hover", "end_level_warp",
    "end_level_warp_full", "end_flash", "end_powerup_3"};

const std::set<std::string> kLoopedFiles = {"player_fire", "superbeam_fire", "enemy_borderbeamer_fire"};

// Each cue rendered and written once, then read back through the game's WAV parser.
struct CueFile {
    std::string name;
    bool looped;
    float peakDecibels; // what the file is made to peak at
    std::vector<std::uint8_t> bytes;
    DecodedWav wav;
    std::vector<float> samples;
};

const std::vector<CueFile>& cueFiles() {
    static const std::vector<CueFile> files = [] {
        std::vector<CueFile> made;
        for (const CueSoundRecipe& recipe : cueSoundRecipes()) {
            CueFile file{recipe.fileName, recipe.looped, cuePeakDecibels(recipe), encodeWav(renderCueSound(recipe)),
                         {}, {}};
            file.wav = decodeWav(file.bytes);
            file.samples = wavToFloat(file.wav);
            made.push_back(std::move(file));
        }
        return made;
    }();
    return files;
}

std::uint32_t readU32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

float largestStep(const std::vector<float>& samples) {
    float largest = 0.0f;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        largest = std::max(largest, std::fabs(samples[i] - samples[i - 1]));
    }
    return largest;
}

float rms(const std::vector<float>& samples) {
    double sum = 0.0;
    for (const float value : samples) {
        sum += double(value) * value;
    }
    return float(std::sqrt(sum / double(samples.size())));
}

// Fundamental of a tone from its autocorrelation: the shortest lag that nearly matches the best.
float fundamentalHz(const std::vector<float>& samples) {
    const int window = 4096;
    const int shortestLag = 12;
    const int longestLag = 160;
    std::vector<double> correlation(longestLag + 1, 0.0);
    double best = 0.0;
    for (int lag = shortestLag; lag <= longestLag; ++lag) {
        for (int i = 200; i < 200 + window; ++i) {
            correlation[std::size_t(lag)] += double(samples[std::size_t(i)]) * samples[std::size_t(i + lag)];
        }
        best = std::max(best, correlation[std::size_t(lag)]);
    }
    for (int lag = shortestLag + 1; lag < longestLag; ++lag) {
        const double value = correlation[std::size_t(lag)];
        const bool peak = value >= correlation[std::size_t(lag - 1)] && value >= correlation[std::size_t(lag + 1)];
        if (peak && value >= 0.85 * best) {
            return 44100.0f / float(lag);
        }
    }
    return 0.0f;
}

// The strongest frequency of a short Hann-windowed frame centred at `seconds`, found between bins
// by the parabola through the peak and its neighbours.
float strongestHzAt(const std::vector<float>& samples, double seconds) {
    constexpr std::size_t kFrame = 1024;
    const std::vector<double> window = hannWindow(kFrame);
    const long first = std::lround(seconds * 44100.0) - long(kFrame / 2);
    std::vector<std::complex<double>> values(kFrame * 4, 0.0);
    for (std::size_t i = 0; i < kFrame; ++i) {
        const long at = first + long(i);
        const bool inside = at >= 0 && at < long(samples.size());
        values[i] = inside ? double(samples[std::size_t(at)]) * window[i] : 0.0;
    }
    fourierTransform(values);
    std::size_t peak = 1;
    for (std::size_t bin = 1; bin + 1 < values.size() / 2; ++bin) {
        if (std::abs(values[bin]) > std::abs(values[peak])) {
            peak = bin;
        }
    }
    const double below = std::log(std::abs(values[peak - 1]) + 1e-12);
    const double at = std::log(std::abs(values[peak]) + 1e-12);
    const double above = std::log(std::abs(values[peak + 1]) + 1e-12);
    const double offset = 0.5 * (below - above) / (below - 2.0 * at + above);
    return float((double(peak) + offset) * 44100.0 / double(values.size()));
}

double semitones(float fromHz, float toHz) { return 12.0 * std::log2(double(toHz) / double(fromHz)); }

const CueFile& cueFile(const std::string& name) {
    const auto file =
        std::find_if(cueFiles().begin(), cueFiles().end(), [&](const CueFile& f) { return f.name == name; });
    EXPECT_NE(file, cueFiles().end()) << name;
    return file != cueFiles().end() ? *file : cueFiles().front();
}

// Seconds from the start until the sound has given `share` of its energy.
double secondsToEnergyShare(const std::vector<float>& samples, double share) {
    const double total = std::inner_product(samples.begin(), samples.end(), samples.begin(), 0.0);
    double sum = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        sum += double(samples[i]) * samples[i];
        if (sum >= share * total) {
            return double(i + 1) / 44100.0;
        }
    }
    return double(samples.size()) / 44100.0;
}

TEST(CueSounds, NamesAreExactlyTheFilesTheCueTableAsksFor) {
    std::set<std::string> names;
    std::set<std::string> looped;
    for (const CueSoundRecipe& recipe : cueSoundRecipes()) {
        EXPECT_TRUE(names.insert(recipe.fileName).second) << "twice: " << recipe.fileName;
        if (recipe.looped) {
            looped.insert(recipe.fileName);
        }
    }
    EXPECT_EQ(names, kCueFiles);
    EXPECT_EQ(looped, kLoopedFiles);
}

TEST(CueSounds, EveryFileHasTheCanonicalHeaderTheGameReads) {
    for (const CueFile& file : cueFiles()) {
        SCOPED_TRACE(file.name);
        ASSERT_TRUE(file.wav.ok);
        EXPECT_EQ(file.wav.formatTag, 1);
        EXPECT_EQ(file.wav.channels, 1);
        EXPECT_EQ(file.wav.sampleRate, 44100);
        EXPECT_EQ(file.wav.bitsPerSample, 16);
        // Nothing but the 44-byte header and the samples; the RIFF size counts the rest.
        EXPECT_EQ(file.bytes.size(), 44 + file.wav.samples.size() * 2);
        EXPECT_EQ(readU32(file.bytes, 4), file.bytes.size() - 8);
        EXPECT_GT(file.samples.size(), 1000u);
    }
}

TEST(CueSounds, PeaksSitJustUnderTheirCeilingWithoutClippingOrDcOffset) {
    for (const CueFile& file : cueFiles()) {
        SCOPED_TRACE(file.name);
        float peak = 0.0f;
        double sum = 0.0;
        int fullScale = 0;
        for (std::size_t i = 0; i < file.samples.size(); ++i) {
            peak = std::max(peak, std::fabs(file.samples[i]));
            sum += file.samples[i];
            fullScale += file.wav.samples[i] == 32767 || file.wav.samples[i] == -32768;
        }
        // -1 dBFS, or lower for a cue the game plays above full volume.
        EXPECT_LE(file.peakDecibels, -1.0f);
        EXPECT_LE(peak, std::pow(10.0f, (file.peakDecibels + 0.1f) / 20.0f));
        EXPECT_GE(peak, std::pow(10.0f, (file.peakDecibels - 0.5f) / 20.0f));
        EXPECT_EQ(fullScale, 0);
        EXPECT_LT(std::fabs(sum / double(file.samples.size())), 0.001);
    }
}

TEST(CueSounds, OneShotsFadeInAndOutWithoutAClick) {
    const std::size_t fade = 88; // 2 ms
    for (const CueFile& file : cueFiles()) {
        if (file.looped) {
            continue;
        }
        SCOPED_TRACE(file.name);
        EXPECT_LT(std::fabs(file.samples.front()), 0.002f);
        EXPECT_LT(std::fabs(file.samples.back()), 0.002f);
        // Within the first and last 2 ms the level is still well under the peak.
        for (std::size_t i = 0; i < fade / 4; ++i) {
            EXPECT_LT(std::fabs(file.samples[i]), 0.2f) << "sample " << i;
            EXPECT_LT(std::fabs(file.samples[file.samples.size() - 1 - i]), 0.2f) << "from end " << i;
        }
    }
}

TEST(CueSounds, OneShotsDieAwayBelowMinusSixtyDbInTheirLastTenMilliseconds) {
    const std::size_t tail = 441;
    for (const CueFile& file : cueFiles()) {
        if (file.looped) {
            continue;
        }
        float loudest = 0.0f;
        for (std::size_t i = file.samples.size() - tail; i < file.samples.size(); ++i) {
            loudest = std::max(loudest, std::fabs(file.samples[i]));
        }
        EXPECT_LT(loudest, 0.001f) << file.name;
    }
}

TEST(CueSounds, LoopsRunFromTheirLastSampleIntoTheirFirstWithoutAStep) {
    for (const CueFile& file : cueFiles()) {
        if (!file.looped) {
            continue;
        }
        SCOPED_TRACE(file.name);
        const float seam = std::fabs(file.samples.front() - file.samples.back());
        EXPECT_LE(seam, largestStep(file.samples));
        // Starting or stopping the loop does not jump either: it begins near silence.
        EXPECT_LT(std::fabs(file.samples.front()), 0.01f);
        // No fade hides the seam: the ends keep the level of the whole (tremolo aside).
        const std::size_t edge = 441;
        const std::vector<float> head(file.samples.begin(), file.samples.begin() + long(edge));
        const std::vector<float> tail(file.samples.end() - long(edge), file.samples.end());
        EXPECT_GT(rms(head), 0.25f * rms(file.samples));
        EXPECT_GT(rms(tail), 0.25f * rms(file.samples));
    }
}

TEST(CueSounds, PickupChimesRiseFromFourToThirteen) {
    float previous = 0.0f;
    for (int value = 4; value <= 13; ++value) {
        const float hz = fundamentalHz(cueFile(std::to_string(value)).samples);
        EXPECT_GT(hz, previous * 1.03f) << "\"" << value << "\"";
        previous = hz;
    }
}

TEST(CueSounds, KillsThumpUnder300HzWithLittleOfTheHarshBandAndTheCommonestIsOverQuickly) {
    // Ten or twenty a second in a fight: a body a small speaker still carries, little of the ear's
    // harshest band, and the small kill gone before the next one lands.
    for (const char* name : {"enemy_kill_med", "enemy_kill", "enemy_kill_high", "superbeam_kill"}) {
        SCOPED_TRACE(name);
        const PowerSpectrum spectrum = wholeSoundPowerSpectrum(cueFile(name).samples);
        const double total = std::accumulate(spectrum.power.begin(), spectrum.power.end(), 0.0);
        EXPECT_LE(bandPower(spectrum, 2000.0, 6000.0) / total, 0.30);
        EXPECT_GE(powerShareBelow(spectrum, 300.0), 0.10);
    }
    EXPECT_LE(secondsToEnergyShare(cueFile("enemy_kill_med").samples, 0.9), 0.150);
}

TEST(CueSounds, TheBeamersAimSwoopsUpThenClimbsOnToTheShot) {
    // The lock-on warning: a quick swoop up to where it speaks, then a climb that goes on rising to
    // the shot. Its pitch is read every 25 ms, between the fades at its ends.
    const std::vector<float>& aim = cueFile("beamer_aim").samples;
    const double length = double(aim.size()) / 44100.0;
    std::vector<float> pitch;
    for (double at = 0.0125; at <= length - 0.04; at += 0.025) {
        pitch.push_back(strongestHzAt(aim, at));
    }
    ASSERT_GE(pitch.size(), 12u);
    // The swoop: at least a fifth within the first 100 ms (its first four readings).
    const double swoop = semitones(pitch[0], pitch[3]);
    EXPECT_GE(swoop, 7.0) << pitch[0] << " Hz to " << pitch[3] << " Hz";
    // The climb: from there on every reading at least holds, and the whole rises two semitones or
    // more, more slowly than the swoop did.
    for (std::size_t i = 4; i < pitch.size(); ++i) {
        EXPECT_GE(semitones(pitch[i - 1], pitch[i]), -0.2) << "falls at " << 0.0125 + 0.025 * double(i) << " s";
    }
    const double climb = semitones(pitch[3], pitch.back());
    const double climbSeconds = 0.025 * double(pitch.size() - 4);
    EXPECT_GE(climb, 2.0) << pitch[3] << " Hz to " << pitch.back() << " Hz";
    EXPECT_LT(climb / climbSeconds, swoop / 0.075);
}

} // namespace
