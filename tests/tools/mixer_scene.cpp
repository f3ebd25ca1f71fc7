// Cues as the game's mixer starts them, and the measures that judge such a scene.
#include "mixer_scene.h"

#include "audio_test_support.h"

#include "tools/audio_measure.h"

#include "engine/random.h"
#include "engine/sound_starts.h"
#include "tools/audio_synth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

// A hit's strike and the quiet span before it, each truncated to whole frames at the test sample
// rate.
constexpr std::size_t kStrikeFrames = std::size_t(0.01 * kAudioSampleRate);
constexpr std::size_t kBeforeStrikeFrames = std::size_t(0.02 * kAudioSampleRate);

// The floor of 1e-30 keeps log10 off zero, so silence reads -300 dB rather than minus infinity,
// and a rise between two silent spans comes out as 0 rather than NaN.
float powerDecibels(double meanSquare) { return float(10.0 * std::log10(std::max(meanSquare, 1e-30))); }

// Sums the squares of both channels but divides by the frame count, so this is the power of the
// pair per frame. An empty span divides by 1 and gives 0. The caller must keep `to` within both
// channels.
double meanSquare(const StereoBuffer& mix, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        sum += double(mix.left[i]) * mix.left[i] + double(mix.right[i]) * mix.right[i];
    }
    return sum / double(std::max<std::size_t>(to - from, 1));
}

} // namespace

std::size_t mixerStartFrame(double seconds) {
    // Rounds up to the next update boundary. The 1e-9 keeps a time exactly on a boundary, such as
    // one whole update, on that update despite rounding error. For example, 1e-4 s gives
    // 4.41/1024, about 0.004, which ceils to 1 and so frame 1024. A negative time clamps to frame
    // 0.
    const double updates = std::ceil(seconds * kAudioSampleRate / double(kMixerUpdateFrames) - 1e-9);
    return std::size_t(std::max(updates, 0.0)) * kMixerUpdateFrames;
}

std::vector<double> swarmKillSteps(double fromSeconds, double seconds, double perSecond, unsigned int seed) {
    RandomStream stream{seed};
    // A step holds a kill when the draw is below this threshold, so the chance per step is
    // perSecond × kGameStepSeconds. At 10 a second that is 1/6 a step.
    const int chanceIn = int(std::lround(perSecond * kGameStepSeconds * (kRandomMax + 1)));
    std::vector<double> steps;
    // Rounded to the nearest whole step: 60 s gives 3600 steps.
    const long count = std::lround(seconds / kGameStepSeconds);
    for (long step = 0; step < count; ++step) {
        if (randomValue(stream) < chanceIn) {
            steps.push_back(fromSeconds + double(step) * kGameStepSeconds);
        }
    }
    return steps;
}

std::vector<PlayedStart> startsByTheRule(const std::vector<double>& askedSeconds, float volume) {
    constexpr unsigned int kFile = 1;
    std::vector<double> asked = askedSeconds;
    // The sorted copy lets `next` only move forward. Each asked start then falls on an update that
    // the loop below reaches, because the loop begins at the first one and steps a whole update at
    // a time.
    std::sort(asked.begin(), asked.end());
    SoundStartLog log;
    std::map<unsigned int, PlayedStart> played;
    std::vector<unsigned int> held;
    unsigned int source = 0;
    std::size_t next = 0;
    for (std::size_t frame = asked.empty() ? 0 : mixerStartFrame(asked.front());
         next < asked.size() || !held.empty(); frame += kMixerUpdateFrames) {
        const double now = double(frame) / kAudioSampleRate;
        // The game asks for held starts again at every step: the mixer's clock moves by updates.
        for (auto waiting = held.begin(); waiting != held.end();) {
            // Any choice other than Hold takes a start out of `held`, but only Start records it.
            // It is recorded at the gain the log gave the file's latest start, not at `volume`.
            const StartChoice choice = log.askHeld(*waiting, now).choice;
            if (choice == StartChoice::Start) {
                played[*waiting] = {frame, log.latest(kFile)->gain};
            }
            // erase returns the following element, so the walk goes on without stepping twice.
            waiting = choice == StartChoice::Hold ? std::next(waiting) : held.erase(waiting);
        }
        for (; next < asked.size() && mixerStartFrame(asked[next]) == frame; ++next) {
            // Each asked start gets a fresh id, and held starts are asked again before any new
            // ones on the same update.
            const StartDecision decision = log.ask(kFile, ++source, volume, now);
            if (decision.choice == StartChoice::Start) {
                played[source] = {frame, volume};
            } else if (decision.choice == StartChoice::Hold) {
                held.push_back(source);
            } else if (decision.choice == StartChoice::Merge && played.count(decision.source) != 0) {
                played[decision.source].volume = decision.gain;
            }
        }
    }
    std::vector<PlayedStart> starts;
    // The map is walked by ascending id, so the starts come out in the order they were asked for.
    for (const auto& [id, start] : played) {
        starts.push_back(start);
    }
    return starts;
}

std::vector<std::size_t> addCentredStarts(StereoBuffer& mix, const std::vector<float>& sound, float volume,
                                          const std::vector<double>& askedSeconds) {
    std::vector<std::size_t> frames;
    for (const PlayedStart& start : startsByTheRule(askedSeconds, volume)) {
        addCentredAt(mix, sound, start.volume, double(start.frame) / kAudioSampleRate);
        frames.push_back(start.frame);
    }
    return frames;
}

// Counts every start on a crowded frame, not just the extras. For {0.001, 0.002, one update +
// 0.001}, frame 1024 holds two, so the result is 2.
int startsSharingAFrame(const std::vector<double>& askedSeconds) {
    std::map<std::size_t, int> startsOnFrame;
    for (const double asked : askedSeconds) {
        ++startsOnFrame[mixerStartFrame(asked)];
    }
    int shared = 0;
    for (const auto& [frame, starts] : startsOnFrame) {
        shared += starts > 1 ? starts : 0;
    }
    return shared;
}

float peakDecibels(const StereoBuffer& mix) {
    return gainToDecibels(measureStereoLevels(mix.left, mix.right).peak);
}

std::vector<float> threeSecondLoudness(const StereoBuffer& mix) {
    const std::size_t window = std::size_t(3.0 * kAudioSampleRate);
    const std::size_t hop = std::size_t(0.5 * kAudioSampleRate);
    const std::vector<double> left = kWeightedSquares(mix.left, false);
    const std::vector<double> right = kWeightedSquares(mix.right, false);
    std::vector<float> loudness;
    // Only whole windows are read: 4 s of mix gives windows from 0, 0.5 and 1 s, so three. The
    // -0.691 is the offset of the ITU BS.1770 loudness formula.
    for (std::size_t from = 0; from + window <= left.size(); from += hop) {
        double sum = 0.0;
        for (std::size_t i = from; i < from + window; ++i) {
            sum += left[i] + right[i];
        }
        loudness.push_back(-0.691f + powerDecibels(sum / double(window)));
    }
    return loudness;
}

std::vector<float> onsetRises(const StereoBuffer& mix, const std::vector<std::size_t>& frames) {
    std::vector<float> rises;
    for (const std::size_t frame : frames) {
        // Hits too near either end are skipped, so `rises` can be shorter than `frames` and no
        // longer line up with it by index. A tone doubled in amplitude quadruples its power: +6.02
        // dB.
        if (frame >= kBeforeStrikeFrames && frame + kStrikeFrames <= mix.left.size()) {
            rises.push_back(powerDecibels(meanSquare(mix, frame, frame + kStrikeFrames)) -
                            powerDecibels(meanSquare(mix, frame - kBeforeStrikeFrames, frame)));
        }
    }
    return rises;
}

// Taken by value so that nth_element can reorder the copy. With four values it picks index 2: {4,
// -1, 9, 7} gives 7.
float medianOf(std::vector<float> values) {
    if (values.empty()) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    const auto middle = values.begin() + long(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}
