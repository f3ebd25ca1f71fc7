// Layers the sound recipes stack into one buffer: gliding tones, filtered noise, loop filters.
#include "tools/audio_layers.h"

#include "engine/types.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFilterUpdateInterval = 16; // samples between cutoff updates of a moving filter

// Maps the filter's three simultaneous outputs onto the requested shape; the trailing return only
// runs for a value outside the three enumerators.
float pickOutput(const SvFilter::Outputs& out, FilterShape shape) {
    switch (shape) {
    case FilterShape::Low: return out.low;
    case FilterShape::Band: return out.band;
    case FilterShape::High: return out.high;
    }
    return out.low;
}

// Index range of a layer inside the buffer.
struct Span {
    int first;
    int count;
};

// Clamps the layer to the buffer: the first index is at least 0, the end is at most the buffer
// size, and the count is 0 when the layer lies wholly outside. For a 100-sample buffer and a layer
// from sample 90 to 120, this gives first 90 and count 10.
Span spanOf(const AudioBuffer& out, float start, float length) {
    const int first = std::max(secondsToSamples(start), 0);
    const int last = std::min(secondsToSamples(start + length), int(out.size()));
    return {first, std::max(last - first, 0)};
}

// Progress through the pitch glide: with glideTime 0.05 and t 0.025 the fraction is 0.5; a
// glideTime of zero or less spreads the glide over the whole length.
float glideFraction(float t, float length, float glideTime) {
    return t / (glideTime > 0.0f ? glideTime : length);
}

// 1200 cents per octave: 1200 gives 2, -1200 gives 0.5, and 100 gives about 1.0595.
float centsToRatio(float cents) { return std::pow(2.0f, cents / 1200.0f); }

} // namespace

AudioBuffer silence(float seconds) { return AudioBuffer(std::size_t(secondsToSamples(seconds)), 0.0f); }

// Each sample gets its pitch, oscillator value, optional filter and envelope, then is added into
// the buffer, so layers stack on what is already there.
void addTone(AudioBuffer& out, const ToneLayer& tone) {
    const Span span = spanOf(out, tone.start, tone.length);
    Oscillator main;
    Oscillator detuned;
    // Starts the second voice at a different phase from the first so the pair does not begin in
    // lockstep.
    detuned.phase = 0.37;
    SvFilter filter;
    const float detuneRatio = centsToRatio(tone.detuneCents);
    // Two summed voices are halved so a detuned tone stays at about the level of a single one.
    const float voices = tone.detuneCents != 0.0f ? 0.5f : 1.0f;
    for (int i = 0; i < span.count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        const float fraction = glideFraction(t, tone.length, tone.glideTime);
        float hz = tone.toHz > 0.0f ? glide(tone.fromHz, tone.toHz, fraction) : tone.fromHz;
        if (tone.vibratoHz > 0.0f) {
            // Sine vibrato of plus or minus vibratoCents: 50 cents swings the pitch between about
            // 0.971 and 1.029 times hz.
            hz *= centsToRatio(tone.vibratoCents * std::sin(kTwoPi * tone.vibratoHz * t));
        }
        float value = main.next(tone.wave, hz);
        if (tone.detuneCents != 0.0f) {
            value += detuned.next(tone.wave, hz * detuneRatio);
        }
        value *= voices;
        if (tone.cutoffHz > 0.0f) {
            // The filter is set up again only every kFilterUpdateInterval samples, so the cutoff
            // moves in small steps; it glides over the whole length, independent of glideTime.
            if (i % kFilterUpdateInterval == 0) {
                const float endHz = tone.cutoffEndHz > 0.0f ? tone.cutoffEndHz : tone.cutoffHz;
                filter.setup(glide(tone.cutoffHz, endHz, t / tone.length), tone.resonance);
            }
            value = filter.process(value).low;
        }
        const float level = percussiveEnvelope(t, tone.length, tone.attack, tone.decay, tone.release);
        out[std::size_t(span.first + i)] += tone.gain * level * value;
    }
}

void addNoise(AudioBuffer& out, const NoiseLayer& noise) {
    const Span span = spanOf(out, noise.start, noise.length);
    SvFilter filter;
    const float endHz = noise.toHz > 0.0f ? noise.toHz : noise.fromHz;
    for (int i = 0; i < span.count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        if (i % kFilterUpdateInterval == 0) {
            // The noise cutoff glides from fromHz to endHz across the layer's length, recomputed
            // every kFilterUpdateInterval samples like the tone's.
            filter.setup(glide(noise.fromHz, endHz, t / noise.length), noise.q);
        }
        // The noise index seed + i wraps in unsigned arithmetic, so any seed is a valid starting
        // point.
        const float value = pickOutput(filter.process(noiseSample(noise.seed + std::uint32_t(i))), noise.shape);
        const float level = percussiveEnvelope(t, noise.length, noise.attack, noise.decay, noise.release);
        out[std::size_t(span.first + i)] += noise.gain * level * value;
    }
}

void saturate(AudioBuffer& samples, float drive) {
    // drive must be non-zero, since tanh(0) is 0. With drive 2, tanh(2) is about 0.964, so an
    // input of 1 stays 1 and an input of 0.5 becomes about 0.79.
    const float scale = 1.0f / std::tanh(drive);
    for (float& value : samples) {
        value = std::tanh(drive * value) * scale;
    }
}

void filterLoop(AudioBuffer& loop, FilterShape shape, float hz, float q) {
    SvFilter filter;
    filter.setup(hz, q);
    // The first pass only settles the filter on the loop's end, the second writes.
    for (const float value : loop) {
        filter.process(value);
    }
    // The filter is not reset between passes, so this pass starts from the state the loop's end
    // left behind.
    for (float& value : loop) {
        value = pickOutput(filter.process(value), shape);
    }
}

AudioBuffer noiseLoop(int samples, std::uint32_t seed) {
    // A negative length yields an empty loop.
    AudioBuffer loop(std::size_t(std::max(samples, 0)));
    for (std::size_t i = 0; i < loop.size(); ++i) {
        loop[i] = noiseSample(seed + std::uint32_t(i));
    }
    return loop;
}

// A toHz of 0 keeps the pitch steady, as ToneLayer reads it.
ToneLayer makeTone(float start, float length, Wave wave, float fromHz, float toHz, float gain) {
    ToneLayer tone;
    tone.start = start;
    tone.length = length;
    tone.wave = wave;
    tone.fromHz = fromHz;
    tone.toHz = toHz;
    tone.gain = gain;
    return tone;
}

NoiseLayer makeNoise(float start, float length, FilterShape shape, float fromHz, float toHz, float gain) {
    NoiseLayer noise;
    noise.start = start;
    noise.length = length;
    noise.shape = shape;
    noise.fromHz = fromHz;
    noise.toHz = toHz;
    noise.gain = gain;
    return noise;
}
