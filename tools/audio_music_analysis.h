// How a music track plays to a listener, measured on its samples: onsets folded over the bar
// (the groove), onset density, brightness, stereo width and loudness without the bass.
#pragma once

#include "tools/audio_ogg_writer.h"

#include <cstddef>
#include <vector>

// Spectral frames: 2048-sample Hann windows.
constexpr std::size_t kAnalysisFrame = 2048;
// Hop of the onset density measure.
constexpr std::size_t kDensityHop = 512;

// A stretch of a track, in samples per channel: [first, end).
struct SampleSpan {
    std::size_t first = 0;
    std::size_t end = 0;
};

AudioBuffer monoMix(const StereoBuffer& music);
// The whole buffer as a span.
SampleSpan wholeSpan(const AudioBuffer& samples);
// The first or last `seconds` of the buffer.
SampleSpan firstSeconds(const AudioBuffer& samples, double seconds);
SampleSpan lastSeconds(const AudioBuffer& samples, double seconds);

// Where a spectral frame sits against the time it stands for.
enum class FrameAlignment {
    StartsOnStep,  // the frame begins there
    CentredOnStep, // the frame's middle is there (the first frame starts at the buffer's start)
};

// Which logarithm of the magnitude the flux rises on.
enum class LogScale {
    LogOnePlus,         // log(1 + |X|)
    LogOnePlusThousand, // log(1 + 1000 |X|): quiet bins weigh more
    Decibels,           // 20 log10(|X| + 1e-5)
};

// One reading of the onset measure; the default is the one the density measure uses.
struct OnsetReading {
    FrameAlignment alignment = FrameAlignment::StartsOnStep;
    LogScale scale = LogScale::LogOnePlus;
};

// Positive spectral flux of the log-magnitude spectrum: for frames `hop` samples apart (a
// fractional hop is rounded per frame), the mean rise over the bins from each frame to the next.
// One value per frame after the first.
std::vector<double> spectralFlux(const AudioBuffer& mono, SampleSpan span, double hop, OnsetReading reading = {});
// The flux with a frame on every sixteenth note of the tempo, averaged per sixteenth of the bar
// over the whole track: sixteen values, the onsets heard on each step of the groove.
std::vector<double> foldedOnsetPattern(const AudioBuffer& mono, double beatsPerMinute, OnsetReading reading = {});
// Pearson correlation of two patterns of the same length; 0 when either is flat.
double patternCorrelation(const std::vector<double>& a, const std::vector<double>& b);
// Mean flux with frames every kDensityHop samples: how many and how strong the onsets are.
double onsetDensity(const AudioBuffer& mono, SampleSpan span);
// Share of the spectral energy (Hann frames, every kAnalysisFrame samples) above `hz`.
double energyShareAbove(const AudioBuffer& mono, SampleSpan span, double hz);
// Energy of the side signal (L - R) over that of the mid signal (L + R), in dB.
double sideToMidDecibels(const StereoBuffer& music);
// Both channels through a steep (eighth-order Butterworth) high-pass: what a small speaker plays.
StereoBuffer highPassed(const StereoBuffer& music, double hz);
// The stretch of both channels.
StereoBuffer stereoSpan(const StereoBuffer& music, SampleSpan span);
