// Mixing and mastering of the music: levels, panning, kick ducking, delay, the wrapped loop
// seam, lows balanced against the rest and matched loudness.
#include "tools/audio_music.h"

#include "tools/audio_instruments.h"
#include "tools/audio_measure.h"
#include "tools/audio_music_analysis.h"

#include "engine/types.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kTailSeconds = 6.0; // the delay's echoes of the longest notes are gone by then
constexpr double kDelayBeats = 0.75; // dotted eighth
constexpr float kDelayFeedback = 0.38f;
constexpr float kDelayWet = 0.55f;
constexpr float kDuckAttackSeconds = 0.005f;
constexpr float kDuckReleaseSeconds = 0.12f;
// How much louder a track is with its lows than without them (under kSmallSpeakerLowestHz), in
// LU; kick and bass are scaled within the range to give it.
constexpr double kLowsLoudnessShare = 1.9;
constexpr double kLowsGainRange[2] = {0.5, 2.0};

// How one instrument sits in the mix.
struct ChannelStrip {
    float gain;
    float pan;  // -1 left .. 1 right
    float send; // into the ping-pong delay
    float duck; // how far the kick pushes it down
};

// Kick and bass hold the middle; hats, percussion and the cymbals spread to either side.
ChannelStrip stripFor(Instrument instrument) {
    switch (instrument) {
    case Instrument::Kick: return {0.5f, 0.0f, 0.0f, 0.0f};
    case Instrument::Snare: return {0.3f, 0.08f, 0.12f, 0.0f};
    case Instrument::Clap: return {0.32f, -0.06f, 0.18f, 0.0f};
    case Instrument::Tom: return {0.32f, 0.25f, 0.15f, 0.0f};
    case Instrument::Perc: return {0.2f, -0.45f, 0.2f, 0.0f};
    case Instrument::ClosedHat: return {0.3f, 0.45f, 0.05f, 0.0f};
    case Instrument::OpenHat: return {0.2f, -0.45f, 0.05f, 0.2f};
    case Instrument::Shaker: return {0.1f, 0.6f, 0.1f, 0.0f};
    case Instrument::Crash: return {0.14f, -0.35f, 0.1f, 0.0f};
    case Instrument::Riser: return {0.16f, 0.0f, 0.25f, 0.0f};
    case Instrument::Swell: return {0.16f, 0.35f, 0.15f, 0.0f};
    case Instrument::Bass: return {0.45f, 0.0f, 0.0f, 0.65f};
    case Instrument::Arp: return {0.1f, 0.0f, 0.45f, 0.4f};
    case Instrument::Pad: return {0.13f, 0.0f, 0.2f, 0.5f};
    case Instrument::Lead: return {0.11f, 0.0f, 0.35f, 0.15f};
    case Instrument::Count: break;
    }
    return {0.0f, 0.0f, 0.0f, 0.0f};
}

// The two voices of a stereo instrument sit wide apart.
float panFor(Instrument instrument, int side) {
    if (instrument == Instrument::Pad) {
        return side == 0 ? -0.7f : 0.7f;
    }
    if (instrument == Instrument::Arp) {
        return side == 0 ? -0.6f : 0.6f;
    }
    if (instrument == Instrument::Lead) {
        return side == 0 ? -0.35f : 0.35f;
    }
    return stripFor(instrument).pan;
}

double samplesPerBeat(const MusicScore& score) {
    return double(kAudioSampleRate) * secondsPerBeat(score.beatsPerMinute);
}

std::size_t startSample(const MusicScore& score, double beat) {
    return std::size_t(std::llround(beat * samplesPerBeat(score)));
}

// Per sample, how deep the kick's duck is (0 none .. 1 full), with kicks of the neighbouring
// loop passes included so the pump runs on across the seam.
AudioBuffer duckCurve(const MusicScore& score, std::size_t loop, std::size_t total) {
    AudioBuffer curve(total, 0.0f);
    const int reach = secondsToSamples(0.6);
    for (const NoteEvent& event : score.events) {
        if (event.instrument != Instrument::Kick) {
            continue;
        }
        for (int pass = -1; pass <= 1; ++pass) {
            const long long start = (long long)startSample(score, event.beat) + pass * (long long)loop;
            for (int i = 0; i < reach; ++i) {
                const long long index = start + i;
                if (index < 0 || index >= (long long)total) {
                    continue;
                }
                const float t = float(i) / kAudioSampleRate;
                const float depth = t < kDuckAttackSeconds
                                        ? t / kDuckAttackSeconds
                                        : std::exp(-(t - kDuckAttackSeconds) / kDuckReleaseSeconds);
                curve[std::size_t(index)] = std::max(curve[std::size_t(index)], event.velocity * depth);
            }
        }
    }
    return curve;
}

struct MixBuses {
    StereoBuffer dry;
    StereoBuffer low; // kick and bass, balanced against the rest at the end
    AudioBuffer send;
};

bool isLowInstrument(Instrument instrument) { return instrument == Instrument::Kick || instrument == Instrument::Bass; }

void mixInstrument(const MusicScore& score, Instrument instrument, int side, const AudioBuffer& duck,
                   AudioBuffer& scratch, MixBuses& buses) {
    std::fill(scratch.begin(), scratch.end(), 0.0f);
    bool any = false;
    for (const NoteEvent& event : score.events) {
        const std::size_t start = startSample(score, event.beat);
        if (event.instrument == instrument && start < scratch.size()) {
            renderNote(event, side, secondsPerBeat(score.beatsPerMinute), scratch.data() + start,
                       int(scratch.size() - start));
            any = true;
        }
    }
    if (!any) {
        return;
    }
    const ChannelStrip strip = stripFor(instrument);
    const float angle = (panFor(instrument, side) + 1.0f) * kPi * 0.25f;
    const float left = std::cos(angle);
    const float right = std::sin(angle);
    StereoBuffer& bus = isLowInstrument(instrument) ? buses.low : buses.dry;
    for (std::size_t i = 0; i < scratch.size(); ++i) {
        const float value = scratch[i] * strip.gain * (1.0f - strip.duck * duck[i]);
        bus.left[i] += value * left;
        bus.right[i] += value * right;
        buses.send[i] += value * strip.send;
    }
}

// K-weighted energy of both channels.
double weightedEnergy(const StereoBuffer& music) { return kWeightedEnergy(music.left) + kWeightedEnergy(music.right); }

// Scales kick and bass so that the track keeps the same share of its loudness above the lows
// as every other track, then adds them to the rest: on a small speaker the tracks stay matched.
void addBalancedLows(const StereoBuffer& low, StereoBuffer& rest) {
    const double restFull = weightedEnergy(rest);
    const double restHigh = weightedEnergy(highPassed(rest, kSmallSpeakerLowestHz));
    const double lowFull = weightedEnergy(low);
    const double lowHigh = weightedEnergy(highPassed(low, kSmallSpeakerLowestHz));
    // Solve (restHigh + g^2 lowHigh) / (restFull + g^2 lowFull) = share for the gain g.
    const double share = std::pow(10.0, -kLowsLoudnessShare / 10.0);
    const double denominator = share * lowFull - lowHigh;
    double gain = 1.0;
    if (denominator > 0.0 && restHigh > share * restFull) {
        gain = std::sqrt((restHigh - share * restFull) / denominator);
    }
    gain = std::clamp(gain, kLowsGainRange[0], kLowsGainRange[1]);
    for (std::size_t i = 0; i < rest.left.size(); ++i) {
        rest.left[i] += float(gain) * low.left[i];
        rest.right[i] += float(gain) * low.right[i];
    }
}

// Echoes bounce left, right, left...; each bounce a little darker.
void addPingPongDelay(const AudioBuffer& send, double beatSamples, StereoBuffer& out) {
    const std::size_t length = std::size_t(std::llround(kDelayBeats * beatSamples));
    std::vector<float> lineLeft(length, 0.0f);
    std::vector<float> lineRight(length, 0.0f);
    OnePole dampLeft;
    OnePole dampRight;
    dampLeft.setup(3800.0f);
    dampRight.setup(3800.0f);
    std::size_t position = 0;
    for (std::size_t i = 0; i < send.size(); ++i) {
        const float echoLeft = lineLeft[position];
        const float echoRight = lineRight[position];
        lineLeft[position] = send[i] + kDelayFeedback * dampRight.process(echoRight);
        lineRight[position] = kDelayFeedback * dampLeft.process(echoLeft);
        out.left[i] += kDelayWet * echoLeft;
        out.right[i] += kDelayWet * echoRight;
        position = position + 1 == length ? 0 : position + 1;
    }
}

// A few short, uneven reflections per side give the send a sense of room.
void addEarlyReflections(const AudioBuffer& send, StereoBuffer& out) {
    struct Tap {
        float seconds;
        float gain;
        bool left;
    };
    const Tap taps[] = {{0.017f, 0.22f, true}, {0.041f, 0.14f, true}, {0.023f, 0.22f, false}, {0.053f, 0.14f, false}};
    for (const Tap& tap : taps) {
        const std::size_t offset = std::size_t(secondsToSamples(tap.seconds));
        AudioBuffer& channel = tap.left ? out.left : out.right;
        for (std::size_t i = offset; i < send.size(); ++i) {
            channel[i] += tap.gain * send[i - offset];
        }
    }
}

// Everything past the loop's end lands where it sounds when the loop plays on, however many
// passes later that is.
void foldTail(AudioBuffer& channel, std::size_t loop) {
    for (std::size_t i = loop; i < channel.size(); ++i) {
        channel[i % loop] += channel[i];
    }
    channel.resize(loop);
}

void removeMean(AudioBuffer& channel) {
    double sum = 0.0;
    for (const float value : channel) {
        sum += value;
    }
    const float mean = channel.empty() ? 0.0f : float(sum / double(channel.size()));
    for (float& value : channel) {
        value -= mean;
    }
}

// Linear below the knee, then bending smoothly toward the ceiling without reaching it.
float softLimit(float value, float knee, float ceiling) {
    const float magnitude = std::fabs(value);
    if (magnitude <= knee) {
        return value;
    }
    const float bent = knee + (ceiling - knee) * std::tanh((magnitude - knee) / (ceiling - knee));
    return value < 0.0f ? -bent : bent;
}

// Per 100 ms, the K-weighted energy summed over both channels.
std::vector<double> weightedEnergyPer100ms(const StereoBuffer& music) {
    const std::size_t hop = std::size_t(kAudioSampleRate / 10);
    std::vector<double> energy(music.left.size() / hop, 0.0);
    for (const AudioBuffer* channel : {&music.left, &music.right}) {
        const std::vector<double> squares = kWeightedSquares(*channel, false);
        for (std::size_t i = 0; i < energy.size() * hop; ++i) {
            energy[i / hop] += squares[i];
        }
    }
    return energy;
}

double blockLoudness(double meanSquare) { return -0.691 + 10.0 * std::log10(std::max(meanSquare, 1e-30)); }

StereoBuffer limited(const StereoBuffer& music, float gain) {
    const float ceiling = decibelsToGain(kMusicCeilingDecibels);
    const float knee = ceiling * 0.55f;
    StereoBuffer out = music;
    for (AudioBuffer* channel : {&out.left, &out.right}) {
        for (float& value : *channel) {
            value = softLimit(value * gain, knee, ceiling);
        }
    }
    return out;
}

} // namespace

std::size_t musicLoopSamples(int bars, double beatsPerMinute) {
    return std::size_t(std::llround(double(bars) * kBeatsPerBar * kAudioSampleRate * secondsPerBeat(beatsPerMinute)));
}

StereoBuffer mixMusic(const MusicScore& score) {
    const std::size_t loop = musicLoopSamples(score.bars, score.beatsPerMinute);
    const std::size_t total = loop + std::size_t(secondsToSamples(kTailSeconds));
    MixBuses buses;
    buses.dry.left.assign(total, 0.0f);
    buses.dry.right.assign(total, 0.0f);
    buses.low = buses.dry;
    buses.send.assign(total, 0.0f);
    const AudioBuffer duck = duckCurve(score, loop, total);
    AudioBuffer scratch(total, 0.0f);
    for (int kind = 0; kind < int(Instrument::Count); ++kind) {
        const Instrument instrument = Instrument(kind);
        const int sides = isStereoInstrument(instrument) ? 2 : 1;
        for (int side = 0; side < sides; ++side) {
            mixInstrument(score, instrument, side, duck, scratch, buses);
        }
    }
    addEarlyReflections(buses.send, buses.dry);
    addPingPongDelay(buses.send, samplesPerBeat(score), buses.dry);
    for (StereoBuffer* bus : {&buses.dry, &buses.low}) {
        foldTail(bus->left, loop);
        foldTail(bus->right, loop);
    }
    addBalancedLows(buses.low, buses.dry);
    return buses.dry;
}

float musicLoudness(const StereoBuffer& music) {
    const std::vector<double> energy = weightedEnergyPer100ms(music);
    const std::size_t hop = std::size_t(kAudioSampleRate / 10);
    // 400 ms blocks overlapping by 75 %.
    std::vector<double> blocks;
    for (std::size_t i = 0; i + 4 <= energy.size(); ++i) {
        blocks.push_back((energy[i] + energy[i + 1] + energy[i + 2] + energy[i + 3]) / double(4 * hop));
    }
    auto gatedMean = [&blocks](double floor) {
        double sum = 0.0;
        int count = 0;
        for (const double block : blocks) {
            if (blockLoudness(block) > floor) {
                sum += block;
                ++count;
            }
        }
        return count > 0 ? sum / count : 0.0;
    };
    const double ungated = gatedMean(-70.0);
    if (ungated <= 0.0) {
        return -70.0f;
    }
    const double gated = gatedMean(blockLoudness(ungated) - 10.0);
    return float(blockLoudness(gated > 0.0 ? gated : ungated));
}

void masterMusic(StereoBuffer& music) {
    removeMean(music.left);
    removeMean(music.right);
    const float loudness = musicLoudness(music);
    if (loudness <= -70.0f) {
        return;
    }
    // The limiter takes a little level off the loudest passages; two corrections win it back.
    float gain = decibelsToGain(kMusicTargetLoudness - loudness);
    StereoBuffer out = limited(music, gain);
    for (int pass = 0; pass < 2; ++pass) {
        gain *= decibelsToGain(kMusicTargetLoudness - musicLoudness(out));
        out = limited(music, gain);
    }
    // Lopsided peaks bent by the limiter leave a trace of offset.
    removeMean(out.left);
    removeMean(out.right);
    music = std::move(out);
}
