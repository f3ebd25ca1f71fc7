// Cues as the game's mixer starts them: asked for on the game's steps, they start on the mixer's
// next update, so that cues of neighbouring steps would start on one output sample but for the
// engine's rule for identical starts, which this model follows; and the measures
// that judge such a scene: its peak, its loudness in 3-s windows and how its hits rise.
#pragma once

#include "tools/audio_ogg_writer.h"

#include <cstddef>
#include <vector>

// The game's step at 60 frames a second, and OpenAL Soft's mixing update.
constexpr double kGameStepSeconds = 1.0 / 60.0;
constexpr std::size_t kMixerUpdateFrames = 1024;

// The output frame a start asked for at `seconds` of mixer time plays from: the next update.
std::size_t mixerStartFrame(double seconds);

// The steps from `fromSeconds` on for `seconds` that each hold one kill (the game plays at most one
// a step), each step drawn with the chance that gives `perSecond`, from `seed` with the game's
// generator.
std::vector<double> swarmKillSteps(double fromSeconds, double seconds, double perSecond, unsigned int seed);
// The rate that puts a kill in every step, as when a beam sweeps through a swarm.
constexpr double kKillEveryStep = 1.0 / kGameStepSeconds;

// A start the mixer makes: the output frame it plays from, at what volume.
struct PlayedStart {
    std::size_t frame = 0;
    float volume = 0.0f;
};

// The starts the mixer makes of one file asked for at these times (seconds of mixer time) at
// `volume`, by the engine's rule for identical starts: a start on the frame of another is merged
// into it (+3 dB at most), one within 30 ms of another held for its turn or left out.
std::vector<PlayedStart> startsByTheRule(const std::vector<double>& askedSeconds, float volume);

// One file started as the mixer starts it at each of the asked times (by that rule), at `volume`
// through the mixer's centred gain; what runs past the end of the mix is cut. Returns the output
// frames it started on.
std::vector<std::size_t> addCentredStarts(StereoBuffer& mix, const std::vector<float>& sound, float volume,
                                          const std::vector<double>& askedSeconds);

// How many of the asked starts the mixer would put on the first output frame of another.
int startsSharingAFrame(const std::vector<double>& askedSeconds);

// The largest sample of either channel, in dBFS.
float peakDecibels(const StereoBuffer& mix);

// Loudness in LUFS of each 3-s window, one every half second (both channels K-weighted and summed).
std::vector<float> threeSecondLoudness(const StereoBuffer& mix);

// How far each hit, started at its frame, rises: the power of both channels over its first 10 ms,
// the strike, over the 20 ms before, in dB.
std::vector<float> onsetRises(const StereoBuffer& mix, const std::vector<std::size_t>& frames);
// The middle value (of an even count, the upper of the two middle ones); not a number for none, so
// that no bound holds on an empty measure.
float medianOf(std::vector<float> values);
