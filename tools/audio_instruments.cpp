// The band: drum and synth voices that render one note event each.
#include "tools/audio_instruments.h"

#include "tools/audio_synth.h"

#include "engine/types.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFilterUpdateInterval = 16;

// Sample count of `seconds`, limited to the room left in the buffer.
int samplesWithin(double seconds, int room) { return std::min(secondsToSamples(seconds), room); }

std::uint32_t noiseSeed(const NoteEvent& note) {
    // Each hit reads its own stretch of the noise table.
    return std::uint32_t(std::lround(note.beat * 977.0)) * 131u;
}

float heldSeconds(const NoteEvent& note) { return float(note.beats * 60.0 / kMusicBeatsPerMinute); }

// How long a released note keeps sounding, in release time constants.
constexpr float kReleaseSpan = 5.0f;

// Amplitude of a held synth note: attack, full level while held, then an exponential release
// that is brought down to silence by the end of its span.
float gateEnvelope(float t, float held, float attack, float release) {
    const float rise = attack > 0.0f ? std::min(t / attack, 1.0f) : 1.0f;
    if (t <= held) {
        return rise;
    }
    return rise * std::exp(-(t - held) / release) * std::max(0.0f, 1.0f - (t - held) / (kReleaseSpan * release));
}

void renderKick(const NoteEvent& note, float* out, int room) {
    const int count = samplesWithin(0.45, room);
    double phase = 0.0;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        const float hz = 47.0f + 110.0f * std::exp(-t / 0.018f) + 300.0f * std::exp(-t / 0.003f);
        phase += double(hz) / kAudioSampleRate;
        const float body = std::sin(kTwoPi * float(phase - std::floor(phase))) * std::exp(-t / 0.26f);
        const float click = noiseSample(std::uint32_t(i) + 40000u) * std::exp(-t / 0.0015f) * 0.25f;
        const float fadeOut = std::min(1.0f, float(count - i) / 400.0f);
        out[i] += note.velocity * fadeOut * std::tanh(1.25f * (body + click));
    }
}

// Six detuned squares through a high-pass: the metallic body of hats and cymbals.
float metalSample(double* phases) {
    static const float kRatios[6] = {263.0f, 400.0f, 421.0f, 531.0f, 588.0f, 845.0f};
    float sum = 0.0f;
    for (int k = 0; k < 6; ++k) {
        phases[k] += double(kRatios[k] * 1.7f) / kAudioSampleRate;
        sum += phases[k] - std::floor(phases[k]) < 0.5 ? 1.0f : -1.0f;
    }
    return sum / 6.0f;
}

void renderCymbal(const NoteEvent& note, float* out, int room, float decay, float length, float highPassHz,
                  float metal) {
    const int count = samplesWithin(length, room);
    const std::uint32_t seed = noiseSeed(note);
    SvFilter filter;
    filter.setup(highPassHz, 0.7f);
    SvFilter sheen;
    sheen.setup(highPassHz * 1.4f, 0.9f);
    double phases[6] = {0.0, 0.1, 0.2, 0.3, 0.4, 0.5};
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        const float source = noiseSample(seed + std::uint32_t(i)) * (1.0f - metal) + metalSample(phases) * metal;
        const float high = filter.process(source).high;
        const float value = sheen.process(high).high * 0.5f + high * 0.5f;
        const float fadeOut = std::min(1.0f, float(count - i) / 200.0f);
        out[i] += note.velocity * fadeOut * std::exp(-t / decay) * value;
    }
}

void renderSnare(const NoteEvent& note, float* out, int room) {
    const int count = samplesWithin(0.3, room);
    const std::uint32_t seed = noiseSeed(note);
    SvFilter band;
    band.setup(3200.0f, 0.8f);
    double phase = 0.0;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        phase += double(160.0f + 60.0f * std::exp(-t / 0.02f)) / kAudioSampleRate;
        const float tone = std::sin(kTwoPi * float(phase - std::floor(phase))) * std::exp(-t / 0.05f);
        const float noise = band.process(noiseSample(seed + std::uint32_t(i))).band * 2.0f * std::exp(-t / 0.11f);
        const float fadeOut = std::min(1.0f, float(count - i) / 200.0f);
        out[i] += note.velocity * fadeOut * (0.6f * tone + noise);
    }
}

// A decaying impulse starting at `at`.
float slap(float t, float at, float decay) { return t >= at ? std::exp(-(t - at) / decay) : 0.0f; }

void renderClap(const NoteEvent& note, float* out, int room) {
    const int count = samplesWithin(0.35, room);
    const std::uint32_t seed = noiseSeed(note);
    SvFilter band;
    band.setup(1300.0f, 1.3f);
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        // Three quick hand slaps, then the room.
        const float level = slap(t, 0.0f, 0.004f) + slap(t, 0.011f, 0.004f) + slap(t, 0.022f, 0.005f) +
                            0.8f * slap(t, 0.031f, 0.09f);
        const float fadeOut = std::min(1.0f, float(count - i) / 200.0f);
        out[i] += note.velocity * fadeOut * level * band.process(noiseSample(seed + std::uint32_t(i))).band * 2.5f;
    }
}

void renderShaker(const NoteEvent& note, float* out, int room) {
    const int count = samplesWithin(0.09, room);
    const std::uint32_t seed = noiseSeed(note);
    SvFilter band;
    band.setup(6500.0f, 1.2f);
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        const float level = std::min(t / 0.006f, 1.0f) * std::exp(-t / 0.025f);
        out[i] += note.velocity * level * band.process(noiseSample(seed + std::uint32_t(i))).band * 2.0f;
    }
}

void renderRiser(const NoteEvent& note, float* out, int room) {
    const float held = heldSeconds(note);
    const int count = samplesWithin(held, room);
    const std::uint32_t seed = noiseSeed(note);
    SvFilter band;
    for (int i = 0; i < count; ++i) {
        const float fraction = float(i) / float(count);
        if (i % kFilterUpdateInterval == 0) {
            band.setup(glide(300.0f, 9000.0f, fraction), 1.8f);
        }
        const float fadeOut = std::min(1.0f, float(count - i) / 100.0f);
        const float level = fraction * fraction * fadeOut;
        out[i] += note.velocity * level * band.process(noiseSample(seed + std::uint32_t(i))).band * 2.0f;
    }
}

void renderBass(const NoteEvent& note, float* out, int room) {
    const float hz = noteToHz(note.note);
    const float held = heldSeconds(note);
    const float release = 0.03f;
    const int count = samplesWithin(held + kReleaseSpan * release, room);
    Oscillator saw;
    Oscillator sub;
    SvFilter filter;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        if (i % kFilterUpdateInterval == 0) {
            const float cutoff = hz * 1.2f + (150.0f + 1800.0f * note.brightness) * std::exp(-t / 0.07f);
            filter.setup(cutoff, 1.1f);
        }
        const float source = 0.45f * saw.next(Wave::Saw, hz) + 0.9f * sub.next(Wave::Sine, hz);
        const float level = gateEnvelope(t, held, 0.003f, release);
        out[i] += note.velocity * level * std::tanh(1.3f * filter.process(source).low);
    }
}

void renderArp(const NoteEvent& note, float* out, int room) {
    const float hz = noteToHz(note.note);
    const float held = heldSeconds(note);
    const int count = samplesWithin(held + 0.3, room);
    Oscillator pulse;
    Oscillator saw;
    saw.phase = 0.3;
    SvFilter filter;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        if (i % kFilterUpdateInterval == 0) {
            const float cutoff = hz * 1.2f + (300.0f + 6000.0f * note.brightness) * std::exp(-t / 0.07f);
            filter.setup(cutoff, 1.6f);
        }
        const float source = 0.5f * pulse.next(Wave::Pulse, hz) + 0.5f * saw.next(Wave::Saw, hz * 1.004f);
        const float level = gateEnvelope(t, held, 0.002f, 0.05f) * std::exp(-t / 0.25f);
        out[i] += note.velocity * level * filter.process(source).low;
    }
}

void renderPad(const NoteEvent& note, int side, float* out, int room) {
    static const float kDetuneCents[2][3] = {{-12.0f, 5.0f, -3.0f}, {11.0f, -6.0f, 2.0f}};
    const float hz = noteToHz(note.note);
    const float held = heldSeconds(note);
    const float release = 0.5f;
    const int count = samplesWithin(held + kReleaseSpan * release, room);
    Oscillator voices[3];
    for (int v = 0; v < 3; ++v) {
        // Free-running phases, the same for the same note on every render.
        const std::uint32_t seed = std::uint32_t(note.note * 17.0f) + std::uint32_t(v + 3 * side);
        voices[v].phase = 0.5 + 0.5 * double(noiseSample(seed));
    }
    float voiceHz[3];
    for (int v = 0; v < 3; ++v) {
        voiceHz[v] = hz * std::pow(2.0f, kDetuneCents[side][v] / 1200.0f);
    }
    SvFilter filter;
    float level = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        if (i % kFilterUpdateInterval == 0) {
            const float swell = 0.8f + 0.2f * std::sin(kTwoPi * 0.23f * t + float(side));
            filter.setup((500.0f + 2200.0f * note.brightness) * swell, 0.9f);
            // Slow attack and release: one envelope value per update is smooth enough.
            level = gateEnvelope(t, held, 0.4f, release);
        }
        float source = 0.0f;
        for (int v = 0; v < 3; ++v) {
            source += voices[v].next(Wave::Saw, voiceHz[v]);
        }
        out[i] += note.velocity * level * filter.process(source / 3.0f).low;
    }
}

void renderLead(const NoteEvent& note, float* out, int room) {
    const float hz = noteToHz(note.note);
    const float held = heldSeconds(note);
    const float release = 0.09f;
    const int count = samplesWithin(held + kReleaseSpan * release, room);
    Oscillator saw;
    Oscillator square;
    square.phase = 0.25;
    SvFilter filter;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        if (i % kFilterUpdateInterval == 0) {
            const float cutoff = hz * 2.0f + (800.0f + 4500.0f * note.brightness) * (0.4f + 0.6f * std::exp(-t / 0.2f));
            filter.setup(cutoff, 1.2f);
        }
        // Vibrato fades in once the note has settled.
        const float depth = std::clamp((t - 0.15f) / 0.25f, 0.0f, 1.0f) * 18.0f;
        const float bend = std::pow(2.0f, depth * std::sin(kTwoPi * 5.5f * t) / 1200.0f);
        const float source =
            0.55f * saw.next(Wave::Saw, hz * bend * 1.003f) + 0.45f * square.next(Wave::Square, hz * bend);
        const float level = gateEnvelope(t, held, 0.008f, release);
        out[i] += note.velocity * level * filter.process(source).low;
    }
}

} // namespace

void renderNote(const NoteEvent& note, int side, float* out, int room) {
    switch (note.instrument) {
    case Instrument::Kick: renderKick(note, out, room); break;
    case Instrument::Snare: renderSnare(note, out, room); break;
    case Instrument::Clap: renderClap(note, out, room); break;
    case Instrument::ClosedHat: renderCymbal(note, out, room, 0.035f, 0.12f, 7500.0f, 0.4f); break;
    case Instrument::OpenHat: renderCymbal(note, out, room, 0.16f, 0.45f, 7000.0f, 0.4f); break;
    case Instrument::Shaker: renderShaker(note, out, room); break;
    case Instrument::Crash: renderCymbal(note, out, room, 0.8f, 2.5f, 4500.0f, 0.25f); break;
    case Instrument::Riser: renderRiser(note, out, room); break;
    case Instrument::Bass: renderBass(note, out, room); break;
    case Instrument::Arp: renderArp(note, out, room); break;
    case Instrument::Pad: renderPad(note, side, out, room); break;
    case Instrument::Lead: renderLead(note, out, room); break;
    case Instrument::Count: break;
    }
}
