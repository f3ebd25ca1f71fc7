// How a music track plays to a listener, measured on its samples: onsets folded over the bar
// (the groove), onset density, brightness, stereo width and loudness without the bass.
#include "tools/audio_music_analysis.h"

#include "tools/audio_measure.h"
#include "tools/audio_spectrum.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

constexpr double kAnalysisPi = 3.14159265358979323846;
constexpr int kStepsPerBarOfAnalysis = 16;

using Complex = std::complex<double>;

// Magnitude spectra of Hann frames, the first half of the bins, of samples in [-1, 1] as they
// stand (no scaling: the log below weighs quiet bins the way the onset measure is defined).
class Spectrum {
public:
    // The window and the transform buffer are each one frame long, and only the first half of the
    // bins is kept as magnitudes. All three buffers are reused from frame to frame, so one
    // Spectrum serves a whole scan without reallocating.
    Spectrum() : window_(hannWindow(kAnalysisFrame)), data_(kAnalysisFrame), magnitude_(kAnalysisFrame / 2) {}

    // The frame starting at `start` (zeros past the buffer's end).
    const std::vector<double>& magnitudeAt(const AudioBuffer& samples, std::size_t start) {
        // Samples past the buffer's end read as zero, so a frame may hang over the end and is
        // simply zero-padded.
        for (std::size_t i = 0; i < kAnalysisFrame; ++i) {
            const std::size_t index = start + i;
            data_[i] = index < samples.size() ? window_[i] * samples[index] : 0.0;
        }
        // The transform runs in place on data_, which then holds the spectrum that the loop below
        // reads.
        fourierTransform(data_);
        for (std::size_t bin = 0; bin < magnitude_.size(); ++bin) {
            // magnitude_ is returned by reference and overwritten on the next call, so a caller
            // that needs two frames at once must copy the first, as spectralFlux does through
            // logMagnitude.
            magnitude_[bin] = std::abs(data_[bin]);
        }
        return magnitude_;
    }

private:
    std::vector<double> window_;
    std::vector<Complex> data_;
    std::vector<double> magnitude_;
};

// Any scale other than the two named ones falls to log1p of the raw magnitude. The 1e-5 in the
// decibel branch puts silence at -100 dB instead of minus infinity.
double logOf(double magnitude, LogScale scale) {
    switch (scale) {
    case LogScale::LogOnePlusThousand: return std::log1p(1000.0 * magnitude);
    case LogScale::Decibels: return 20.0 * std::log10(magnitude + 1e-5);
    default: return std::log1p(magnitude);
    }
}

std::vector<double> logMagnitude(const std::vector<double>& magnitude, LogScale scale) {
    std::vector<double> logs(magnitude.size());
    for (std::size_t bin = 0; bin < magnitude.size(); ++bin) {
        logs[bin] = logOf(magnitude[bin], scale);
    }
    return logs;
}

// First sample of frame `frame`: frames stand `hop` apart from the span's start.
std::size_t frameStart(SampleSpan span, double hop, std::size_t frame, FrameAlignment alignment) {
    // Centred frames are pulled back by half a frame so their middle sits on the step. The clamp
    // then pins the early frames to span.first: frame 0 would start half a frame before the span,
    // so it starts at the span instead.
    const double lead = alignment == FrameAlignment::CentredOnStep ? double(kAnalysisFrame) / 2.0 : 0.0;
    const long long offset = std::llround(double(frame) * hop - lead);
    return span.first + std::size_t(std::max(offset, 0LL));
}

// Only rising bins count and falling ones are ignored. The sum is averaged over the bin count, so
// the result does not depend on frame size.
double positiveRise(const std::vector<double>& before, const std::vector<double>& after) {
    double rise = 0.0;
    for (std::size_t bin = 0; bin < after.size(); ++bin) {
        rise += std::max(after[bin] - before[bin], 0.0);
    }
    return rise / double(after.size());
}

double mean(const std::vector<double>& values) {
    double sum = 0.0;
    for (const double value : values) {
        sum += value;
    }
    return values.empty() ? 0.0 : sum / double(values.size());
}

// Second-order Butterworth section of an eighth-order high-pass.
Biquad highPassSection(double hz, double q) {
    // These are the usual bilinear-transform high-pass coefficients, all divided by a0.
    const double w = 2.0 * kAnalysisPi * hz / double(kAudioSampleRate);
    const double alpha = std::sin(w) / (2.0 * q);
    const double cosine = std::cos(w);
    const double a0 = 1.0 + alpha;
    const double b0 = (1.0 + cosine) / 2.0 / a0;
    return {b0, -(1.0 + cosine) / a0, b0, -2.0 * cosine / a0, (1.0 - alpha) / a0};
}

AudioBuffer highPassedChannel(const AudioBuffer& channel, double hz) {
    // The Q of each section of an eighth-order Butterworth.
    const double qs[] = {0.50979558, 0.60134489, 0.89997622, 2.56291545};
    // The sections are built fresh on every call, so each channel starts with zero filter state.
    // Each sample passes through all four sections in order.
    std::vector<Biquad> sections;
    for (const double q : qs) {
        sections.push_back(highPassSection(hz, q));
    }
    AudioBuffer out(channel.size());
    for (std::size_t i = 0; i < channel.size(); ++i) {
        double value = channel[i];
        for (Biquad& section : sections) {
            value = section.process(value);
        }
        out[i] = float(value);
    }
    return out;
}

} // namespace

AudioBuffer monoMix(const StereoBuffer& music) {
    // If the channels differ in length, the mix is only as long as the shorter one.
    AudioBuffer mono(std::min(music.left.size(), music.right.size()));
    for (std::size_t i = 0; i < mono.size(); ++i) {
        mono[i] = 0.5f * (music.left[i] + music.right[i]);
    }
    return mono;
}

SampleSpan wholeSpan(const AudioBuffer& samples) { return {0, samples.size()}; }

SampleSpan firstSeconds(const AudioBuffer& samples, double seconds) {
    return {0, std::min(samples.size(), std::size_t(std::llround(seconds * kAudioSampleRate)))};
}

SampleSpan lastSeconds(const AudioBuffer& samples, double seconds) {
    // count never exceeds size, so the span's first sample cannot wrap below zero.
    const std::size_t count = std::min(samples.size(), std::size_t(std::llround(seconds * kAudioSampleRate)));
    return {samples.size() - count, samples.size()};
}

std::vector<double> spectralFlux(const AudioBuffer& mono, SampleSpan span, double hop, OnsetReading reading) {
    Spectrum spectrum;
    std::vector<double> flux;
    std::vector<double> previous;
    for (std::size_t frame = 0;; ++frame) {
        const std::size_t start = frameStart(span, hop, frame, reading.alignment);
        // A frame that would run past span.end ends the scan, so only whole frames inside the span
        // are read. The flux has one value fewer than the frames, and it is empty when fewer than
        // two frames fit.
        if (start + kAnalysisFrame > span.end) {
            break;
        }
        std::vector<double> current = logMagnitude(spectrum.magnitudeAt(mono, start), reading.scale);
        if (!previous.empty()) {
            flux.push_back(positiveRise(previous, current));
        }
        previous = std::move(current);
    }
    return flux;
}

std::vector<double> foldedOnsetPattern(const AudioBuffer& mono, double beatsPerMinute, OnsetReading reading) {
    // This is the hop of one sixteenth note. For example, at 120 bpm a sixteenth lasts 60 / 120 /
    // 4 = 0.125 s of samples.
    const double sixteenthSamples = double(kAudioSampleRate) * 60.0 / beatsPerMinute / 4.0;
    const std::vector<double> flux = spectralFlux(mono, wholeSpan(mono), sixteenthSamples, reading);
    std::vector<double> sums(kStepsPerBarOfAnalysis, 0.0);
    std::vector<int> counts(kStepsPerBarOfAnalysis, 0);
    // Flux value i rises into the frame on step i + 1.
    for (std::size_t i = 0; i < flux.size(); ++i) {
        // Step 0 is taken to be the sample at the buffer's start, so the fold lines up with the
        // bar only when the track begins on a downbeat.
        sums[(i + 1) % kStepsPerBarOfAnalysis] += flux[i];
        ++counts[(i + 1) % kStepsPerBarOfAnalysis];
    }
    for (int i = 0; i < kStepsPerBarOfAnalysis; ++i) {
        // The max with 1 leaves steps that no frame reached at zero instead of dividing by zero.
        sums[std::size_t(i)] /= std::max(counts[std::size_t(i)], 1);
    }
    return sums;
}

double patternCorrelation(const std::vector<double>& a, const std::vector<double>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    const double meanA = mean(a);
    const double meanB = mean(b);
    double product = 0.0;
    double squaresA = 0.0;
    double squaresB = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        product += (a[i] - meanA) * (b[i] - meanB);
        squaresA += (a[i] - meanA) * (a[i] - meanA);
        squaresB += (b[i] - meanB) * (b[i] - meanB);
    }
    // This is a Pearson correlation. It is 0 when either pattern is flat.
    return squaresA > 0.0 && squaresB > 0.0 ? product / std::sqrt(squaresA * squaresB) : 0.0;
}

double onsetDensity(const AudioBuffer& mono, SampleSpan span) {
    return mean(spectralFlux(mono, span, double(kDensityHop)));
}

double energyShareAbove(const AudioBuffer& mono, SampleSpan span, double hz) {
    Spectrum spectrum;
    // ceil picks the first bin whose frequency is at or above hz.
    const std::size_t firstBin = std::size_t(std::ceil(hz * double(kAnalysisFrame) / kAudioSampleRate));
    double above = 0.0;
    double total = 0.0;
    // Frames do not overlap, and a partial frame at the span's end is dropped.
    for (std::size_t start = span.first; start + kAnalysisFrame <= span.end; start += kAnalysisFrame) {
        const std::vector<double>& magnitude = spectrum.magnitudeAt(mono, start);
        // Bin 0, the DC bin, is left out of both sums, so an offset does not dilute the share.
        for (std::size_t bin = 1; bin < magnitude.size(); ++bin) {
            const double power = magnitude[bin] * magnitude[bin];
            total += power;
            above += bin >= firstBin ? power : 0.0;
        }
    }
    return total > 0.0 ? above / total : 0.0;
}

double sideToMidDecibels(const StereoBuffer& music) {
    double side = 0.0;
    double mid = 0.0;
    const std::size_t n = std::min(music.left.size(), music.right.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double s = double(music.left[i]) - music.right[i];
        const double m = double(music.left[i]) + music.right[i];
        side += s * s;
        mid += m * m;
    }
    // The floors keep the logarithm finite. Identical channels give a very negative value, and
    // silence gives 0 dB.
    return 10.0 * std::log10(std::max(side, 1e-30) / std::max(mid, 1e-30));
}

StereoBuffer highPassed(const StereoBuffer& music, double hz) {
    return {highPassedChannel(music.left, hz), highPassedChannel(music.right, hz)};
}

StereoBuffer stereoSpan(const StereoBuffer& music, SampleSpan span) {
    StereoBuffer out;
    // The span must lie inside both channels, since the iterators are not checked.
    out.left.assign(music.left.begin() + long(span.first), music.left.begin() + long(span.end));
    out.right.assign(music.right.begin() + long(span.first), music.right.begin() + long(span.end));
    return out;
}
