// Cues as the game's mixer starts them: asked for on the game's steps, they start on the mixer's
// next update, so that cues of neighbouring steps can start on one output sample; and the measures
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

// One file started as the mixer starts it at each of the asked times, at `volume` through the
// mixer's centred gain; what runs past the end of the mix is cut. Returns the output frames it
// started on.
std::vector<std::size_t> addCentredStarts(StereoBuffer& mix, const std::vector<float>& sound, float volume,
                                          const std::vector<double>& askedSeconds);

// How many of the asked starts the mixer would put on the first output frame of another.
int startsSharingAFrame(const std::vector<double>& askedSeconds);

// The largest sample of either channel, in dBFS.
float peakDecibels(const StereoBuffer& mix);

// Loudness in LUFS of each 3-s window, one every half second (both channels K-weighted and summed).
std::vector<float> threeSecondLoudness(const StereoBuffer& mix);

// How far each hit, started at its frame, rises: the power of both channels over the 20 ms from
// the frame on, over the 20 ms before, in dB.
std::vector<float> onsetRises(const StereoBuffer& mix, const std::vector<std::size_t>& frames);
