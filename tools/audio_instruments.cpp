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

// The drum sounds of one kit.
struct KickShape {
    float tailHz;    // where the pitch settles
    float sweepHz;   // how far above it the hit starts
    float sweepTime; // seconds
    float decay;     // body decay, seconds
    float click;
    float drive;
    float length;
};

struct SnareShape {
    float toneHz;
    float noiseHz;
    float noiseQ;
    float noiseDecay;
    float toneMix;
    float length;
};

struct HatShape {
    float closedDecay;
    float highPassHz;
    float metal;
};

struct DrumKit {
    KickShape kick;
    SnareShape snare;
    float clapHz;
    HatShape hat;
};

const DrumKit kKits[] = {
    // Classic house: round kick, clap-like snare, medium hats.
    {{50.0f, 110.0f, 0.018f, 0.2f, 0.25f, 1.25f, 0.4f}, {160.0f, 3200.0f, 0.8f, 0.11f, 0.6f, 0.3f}, 1300.0f,
     {0.035f, 7500.0f, 0.4f}},
    // Crisp two-step: short tight kick, bright snare, airy hats.
    {{58.0f, 140.0f, 0.012f, 0.11f, 0.45f, 1.6f, 0.25f}, {210.0f, 5200.0f, 0.7f, 0.07f, 0.35f, 0.22f}, 1900.0f,
     {0.025f, 9000.0f, 0.2f}},
    // Deep half time: long boom, big fat snare, darker metal hats.
    {{48.0f, 95.0f, 0.03f, 0.3f, 0.15f, 1.1f, 0.55f}, {150.0f, 2200.0f, 0.6f, 0.24f, 0.7f, 0.5f}, 1000.0f,
     {0.05f, 6000.0f, 0.6f}},
    // Dry electro: clicky kick, rim-shot snare, a woody clap, tiny metallic hats.
    {{56.0f, 170.0f, 0.01f, 0.17f, 0.5f, 2.2f, 0.32f}, {420.0f, 4000.0f, 1.5f, 0.04f, 0.8f, 0.14f}, 1400.0f,
     {0.02f, 8000.0f, 0.7f}},
    // Breaks: punchy kick, cracking snare, bright open hats.
    {{60.0f, 150.0f, 0.015f, 0.15f, 0.4f, 1.8f, 0.3f}, {190.0f, 3800.0f, 0.9f, 0.15f, 0.45f, 0.3f}, 1600.0f,
     {0.04f, 8500.0f, 0.3f}},
    // Hard drive: distorted kick, noisy snare, sizzling hats.
    {{58.0f, 200.0f, 0.01f, 0.12f, 0.55f, 2.2f, 0.28f}, {230.0f, 6000.0f, 0.7f, 0.12f, 0.3f, 0.25f}, 2400.0f,
     {0.03f, 6000.0f, 0.5f}},
};
constexpr int kKitCount = int(sizeof(kKits) / sizeof(kKits[0]));

const DrumKit& kitOf(const NoteEvent& note) { return kKits[((note.patch % kKitCount) + kKitCount) % kKitCount]; }

void renderKick(const NoteEvent& note, float* out, int room) {
    const KickShape& shape = kitOf(note).kick;
    const int count = samplesWithin(shape.length, room);
    const float norm = 1.0f / std::tanh(shape.drive);
    double phase = 0.0;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        const float hz = shape.tailHz + shape.sweepHz * std::exp(-t / shape.sweepTime) + 300.0f * std::exp(-t / 0.003f);
        phase += double(hz) / kAudioSampleRate;
        const float body = std::sin(kTwoPi * float(phase - std::floor(phase))) * std::exp(-t / shape.decay);
        const float click = noiseSample(std::uint32_t(i) + 40000u) * std::exp(-t / 0.0015f) * shape.click;
        const float fadeOut = std::min(1.0f, float(count - i) / 400.0f);
        out[i] += note.velocity * fadeOut * norm * 0.8f * std::tanh(shape.drive * (body + click));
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
    const SnareShape& shape = kitOf(note).snare;
    const int count = samplesWithin(shape.length, room);
    const std::uint32_t seed = noiseSeed(note);
    SvFilter band;
    band.setup(shape.noiseHz, shape.noiseQ);
    double phase = 0.0;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        phase += double(shape.toneHz + 60.0f * std::exp(-t / 0.02f)) / kAudioSampleRate;
        const float tone = std::sin(kTwoPi * float(phase - std::floor(phase))) * std::exp(-t / 0.05f);
        const float noise =
            band.process(noiseSample(seed + std::uint32_t(i))).band * 2.0f * std::exp(-t / shape.noiseDecay);
        const float fadeOut = std::min(1.0f, float(count - i) / 200.0f);
        out[i] += note.velocity * fadeOut * (shape.toneMix * tone + noise);
    }
}

// A decaying impulse starting at `at`.
float slap(float t, float at, float decay) { return t >= at ? std::exp(-(t - at) / decay) : 0.0f; }

void renderClap(const NoteEvent& note, float* out, int room) {
    const int count = samplesWithin(0.35, room);
    const std::uint32_t seed = noiseSeed(note);
    SvFilter band;
    band.setup(kitOf(note).clapHz, 1.3f);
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

void renderRiser(const NoteEvent& note, float held, float* out, int room) {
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

// A reversed cymbal: bright noise and metal that swell toward the end and stop on it.
void renderSwell(const NoteEvent& note, float held, float* out, int room) {
    const int count = samplesWithin(held, room);
    const std::uint32_t seed = noiseSeed(note);
    SvFilter filter;
    filter.setup(2500.0f, 0.7f);
    double phases[6] = {0.0, 0.1, 0.2, 0.3, 0.4, 0.5};
    for (int i = 0; i < count; ++i) {
        const float fraction = float(i) / float(count);
        const float source = 0.7f * noiseSample(seed + std::uint32_t(i)) + 0.3f * metalSample(phases);
        const float fadeOut = std::min(1.0f, float(count - i) / 220.0f);
        const float level = fraction * fraction * fadeOut;
        out[i] += note.velocity * level * 2.6f * filter.process(source).high;
    }
}

// A tom: a sine that drops onto its pitch, with a touch of stick noise.
void renderTom(const NoteEvent& note, float* out, int room) {
    const float hz = noteToHz(note.note);
    const int count = samplesWithin(0.4, room);
    const std::uint32_t seed = noiseSeed(note);
    double phase = 0.0;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        phase += double(hz * (1.0f + 0.6f * std::exp(-t / 0.03f))) / kAudioSampleRate;
        const float body = std::sin(kTwoPi * float(phase - std::floor(phase))) * std::exp(-t / 0.16f);
        const float stick = noiseSample(seed + std::uint32_t(i)) * std::exp(-t / 0.004f) * 0.4f;
        const float fadeOut = std::min(1.0f, float(count - i) / 200.0f);
        out[i] += note.velocity * fadeOut * std::tanh(1.4f * (body + stick));
    }
}

// Hand percussion: 0 a rim click, 1 a conga, 2 a woodblock; the note tunes the drum.
void renderPerc(const NoteEvent& note, float* out, int room) {
    struct PercShape {
        float pitchRatio; // of the note's frequency
        float decay;
        float noise;
        float noiseHz;
    };
    static const PercShape kShapes[] = {{2.4f, 0.025f, 0.8f, 2500.0f}, {1.0f, 0.12f, 0.25f, 1800.0f},
                                        {4.0f, 0.045f, 0.1f, 3000.0f}};
    const PercShape& shape = kShapes[((note.patch % 3) + 3) % 3];
    const float hz = noteToHz(note.note) * shape.pitchRatio;
    const int count = samplesWithin(0.3, room);
    const std::uint32_t seed = noiseSeed(note);
    SvFilter band;
    band.setup(shape.noiseHz, 1.5f);
    double phase = 0.0;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        phase += double(hz * (1.0f + 0.15f * std::exp(-t / 0.01f))) / kAudioSampleRate;
        const float body = std::sin(kTwoPi * float(phase - std::floor(phase))) * std::exp(-t / shape.decay);
        const float slap = band.process(noiseSample(seed + std::uint32_t(i))).band * std::exp(-t / 0.008f);
        const float fadeOut = std::min(1.0f, float(count - i) / 200.0f);
        out[i] += note.velocity * fadeOut * (body + shape.noise * 2.0f * slap);
    }
}

// A bass sound: oscillator mix into a low-pass whose envelope opens with the note.
struct BassPatch {
    float saw;
    float sub;
    float square;
    float detuneCents; // a second saw this far up: the reese's beating
    float q;
    float cutoffRatio; // resting cutoff, in multiples of the note's pitch
    float cutoffBase;  // envelope peak above it, plus up to envAmount with brightness
    float envAmount;
    float envDecay;
    float drive;
};

const BassPatch kBassPatches[] = {
    {0.45f, 0.75f, 0.0f, 0.0f, 1.1f, 1.2f, 150.0f, 1800.0f, 0.07f, 1.3f},  // round saw and sub
    {0.0f, 0.5f, 0.6f, 0.0f, 0.9f, 2.0f, 300.0f, 1200.0f, 0.15f, 1.5f},   // hollow organ square
    {0.7f, 0.35f, 0.0f, 14.0f, 1.0f, 3.0f, 400.0f, 600.0f, 0.4f, 1.8f},   // reese: two beating saws
    {0.8f, 0.25f, 0.0f, 0.0f, 4.0f, 1.5f, 200.0f, 3000.0f, 0.09f, 2.5f},  // acid: resonant squelch
    {0.5f, 0.5f, 0.3f, 0.0f, 1.5f, 1.5f, 250.0f, 2500.0f, 0.05f, 1.6f},   // punchy pluck
    {0.6f, 0.2f, 0.4f, 7.0f, 5.0f, 2.0f, 300.0f, 4000.0f, 0.12f, 3.0f},   // hard acid
};
constexpr int kBassPatchCount = int(sizeof(kBassPatches) / sizeof(kBassPatches[0]));

template <typename T, int N>
const T& patchOf(const T (&table)[N], const NoteEvent& note) {
    return table[((note.patch % N) + N) % N];
}

float cappedCutoff(float hz) { return std::min(hz, 16000.0f); }

void renderBass(const NoteEvent& note, float held, float* out, int room) {
    const BassPatch& patch = patchOf(kBassPatches, note);
    const float hz = noteToHz(note.note);
    const float release = 0.03f;
    const int count = samplesWithin(held + kReleaseSpan * release, room);
    const float detuned = hz * std::pow(2.0f, patch.detuneCents / 1200.0f);
    const float norm = 1.0f / std::tanh(patch.drive);
    Oscillator saw;
    Oscillator saw2;
    saw2.phase = 0.4;
    Oscillator square;
    Oscillator sub;
    SvFilter filter;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        if (i % kFilterUpdateInterval == 0) {
            const float sweep = (patch.cutoffBase + patch.envAmount * note.brightness) * std::exp(-t / patch.envDecay);
            filter.setup(cappedCutoff(hz * patch.cutoffRatio + sweep), patch.q);
        }
        float source = patch.sub * sub.next(Wave::Sine, hz) + patch.square * square.next(Wave::Square, hz);
        if (patch.detuneCents != 0.0f) {
            source += 0.5f * patch.saw * (saw.next(Wave::Saw, hz) + saw2.next(Wave::Saw, detuned));
        } else {
            source += patch.saw * saw.next(Wave::Saw, hz);
        }
        const float level = gateEnvelope(t, held, 0.003f, release);
        out[i] += note.velocity * level * 0.77f * norm * std::tanh(patch.drive * 0.6f * filter.process(source).low);
    }
}

// One of the arpeggio's two voices: the left a little flat, the right a little sharp and
// starting half a cycle on, so the two sides never sum back to one mono line.
struct ArpVoice {
    float hz;
    double phase;
};

ArpVoice arpVoice(const NoteEvent& note, int side) {
    const float cents = side == 0 ? -6.0f : 6.0f;
    return {noteToHz(note.note) * std::pow(2.0f, cents / 1200.0f), side == 0 ? 0.0 : 0.5};
}

// Plucked pulse and saw: the default arpeggio.
void renderPluckArp(const NoteEvent& note, const ArpVoice& voice, float held, float* out, int room) {
    const float hz = voice.hz;
    const int count = samplesWithin(held + 0.3, room);
    Oscillator pulse;
    pulse.phase = voice.phase;
    Oscillator saw;
    saw.phase = voice.phase + 0.3;
    SvFilter filter;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        if (i % kFilterUpdateInterval == 0) {
            const float cutoff = hz * 1.2f + (300.0f + 6000.0f * note.brightness) * std::exp(-t / 0.07f);
            filter.setup(cappedCutoff(cutoff), 1.6f);
        }
        const float source = 0.5f * pulse.next(Wave::Pulse, hz) + 0.5f * saw.next(Wave::Saw, hz * 1.004f);
        const float level = gateEnvelope(t, held, 0.002f, 0.05f) * std::exp(-t / 0.25f);
        out[i] += note.velocity * level * filter.process(source).low;
    }
}

// A mallet: a sine with a bright, quickly fading partial a twelfth up.
void renderMalletArp(const NoteEvent& note, const ArpVoice& voice, float* out, int room) {
    const float hz = voice.hz;
    const int count = samplesWithin(0.5, room);
    Oscillator body;
    body.phase = voice.phase;
    Oscillator strike;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        const float attack = std::min(t / 0.002f, 1.0f);
        const float ring = body.next(Wave::Sine, hz) * std::exp(-t / 0.2f);
        const float shine = strike.next(Wave::Sine, hz * 3.0f) * std::exp(-t / 0.03f) * (0.4f + 0.5f * note.brightness);
        const float fadeOut = std::min(1.0f, float(count - i) / 200.0f);
        out[i] += note.velocity * attack * fadeOut * 1.1f * (ring + shine);
    }
}

// A short, resonant square pluck that cuts through.
void renderSquareArp(const NoteEvent& note, const ArpVoice& voice, float held, float* out, int room) {
    const float hz = voice.hz;
    const int count = samplesWithin(held + 0.2, room);
    Oscillator square;
    square.phase = voice.phase;
    SvFilter filter;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        if (i % kFilterUpdateInterval == 0) {
            const float cutoff = hz * 1.5f + (800.0f + 7000.0f * note.brightness) * std::exp(-t / 0.05f);
            filter.setup(cappedCutoff(cutoff), 3.0f);
        }
        const float level = gateEnvelope(t, held, 0.001f, 0.04f) * std::exp(-t / 0.12f);
        out[i] += note.velocity * level * 0.8f * filter.process(square.next(Wave::Square, hz)).low;
    }
}

void renderArp(const NoteEvent& note, int side, float held, float* out, int room) {
    const ArpVoice voice = arpVoice(note, side);
    switch (note.patch) {
    case 1: renderMalletArp(note, voice, out, room); break;
    case 2: renderSquareArp(note, voice, held, out, room); break;
    default: renderPluckArp(note, voice, held, out, room); break;
    }
}

void renderPad(const NoteEvent& note, int side, float held, float* out, int room) {
    static const float kDetuneCents[2][3] = {{-12.0f, 5.0f, -3.0f}, {11.0f, -6.0f, 2.0f}};
    const float hz = noteToHz(note.note);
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

// Vibrato as a pitch ratio, fading in once the note has settled.
float vibrato(float t, float cents, float hz) {
    const float depth = std::clamp((t - 0.15f) / 0.25f, 0.0f, 1.0f) * cents;
    return std::pow(2.0f, depth * std::sin(kTwoPi * hz * t) / 1200.0f);
}

// Saw and square through a softly closing low-pass: the classic lead.
void renderClassicLead(const NoteEvent& note, float* out, int count, float held, float release) {
    const float hz = noteToHz(note.note);
    Oscillator saw;
    Oscillator square;
    square.phase = 0.25;
    SvFilter filter;
    float bend = 1.0f; // the vibrato, refreshed with the filter
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        if (i % kFilterUpdateInterval == 0) {
            const float cutoff = hz * 2.0f + (800.0f + 4500.0f * note.brightness) * (0.4f + 0.6f * std::exp(-t / 0.2f));
            filter.setup(cappedCutoff(cutoff), 1.2f);
        }
        if (i % kFilterUpdateInterval == 0) {
            bend = vibrato(t, 18.0f, 5.5f);
        }
        const float source =
            0.55f * saw.next(Wave::Saw, hz * bend * 1.003f) + 0.45f * square.next(Wave::Square, hz * bend);
        out[i] += note.velocity * gateEnvelope(t, held, 0.008f, release) * filter.process(source).low;
    }
}

// Two-operator FM: a bell-like electric piano whose brightness fades after the strike.
void renderBellLead(const NoteEvent& note, float* out, int count, float held, float release) {
    const double hz = noteToHz(note.note);
    double carrier = 0.0;
    double modulator = 0.0;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        const float index = (1.5f + 2.0f * note.brightness) * std::exp(-t / 0.12f) + 0.5f;
        modulator += 2.0 * hz / kAudioSampleRate;
        carrier += hz / kAudioSampleRate;
        modulator -= std::floor(modulator);
        carrier -= std::floor(carrier);
        const float value = std::sin(kTwoPi * float(carrier) + index * std::sin(kTwoPi * float(modulator)));
        const float level = gateEnvelope(t, held, 0.003f, release) * (0.55f + 0.45f * std::exp(-t / 0.5f));
        out[i] += note.velocity * level * 0.9f * value;
    }
}

// Triangle and a breath of band noise, with a slow, wide vibrato: a soft flute.
void renderBreathLead(const NoteEvent& note, float* out, int count, float held, float release) {
    const float hz = noteToHz(note.note);
    const std::uint32_t seed = noiseSeed(note);
    Oscillator body;
    Oscillator octave;
    SvFilter breath;
    breath.setup(cappedCutoff(hz * 2.0f), 4.0f);
    float bend = 1.0f; // the vibrato, refreshed with the filter
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        if (i % kFilterUpdateInterval == 0) {
            bend = vibrato(t, 28.0f, 4.8f);
        }
        const float tone = body.next(Wave::Triangle, hz * bend) + 0.25f * octave.next(Wave::Sine, 2.0f * hz * bend);
        const float air = breath.process(noiseSample(seed + std::uint32_t(i))).band * 0.5f;
        out[i] += note.velocity * gateEnvelope(t, held, 0.04f, release) * 0.9f * (tone + air);
    }
}

// A chip-tune pulse with a quick vibrato.
void renderChipLead(const NoteEvent& note, float* out, int count, float held, float release) {
    const float hz = noteToHz(note.note);
    Oscillator pulse;
    Oscillator square;
    SvFilter filter;
    filter.setup(cappedCutoff(hz * 3.0f + 800.0f + 1200.0f * note.brightness), 0.8f);
    float bend = 1.0f; // the vibrato, refreshed with the filter
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        if (i % kFilterUpdateInterval == 0) {
            bend = vibrato(t, 22.0f, 7.0f);
        }
        const float source =
            0.6f * pulse.next(Wave::Pulse, hz * bend) + 0.3f * square.next(Wave::Square, hz * bend * 0.5f);
        out[i] += note.velocity * gateEnvelope(t, held, 0.003f, release) * 0.8f * filter.process(source).low;
    }
}

// Five detuned saws under an open filter: the big trance lead.
void renderSupersawLead(const NoteEvent& note, float* out, int count, float held, float release) {
    static const float kDetuneCents[5] = {-20.0f, -9.0f, 0.0f, 9.0f, 20.0f};
    const float hz = noteToHz(note.note);
    Oscillator voices[5];
    float voiceHz[5];
    for (int v = 0; v < 5; ++v) {
        voices[v].phase = 0.19 * v;
        voiceHz[v] = hz * std::pow(2.0f, kDetuneCents[v] / 1200.0f);
    }
    SvFilter filter;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        if (i % kFilterUpdateInterval == 0) {
            const float opening = 0.5f + 0.5f * std::exp(-t / 0.3f);
            const float cutoff = hz * 2.0f + (1500.0f + 6000.0f * note.brightness) * opening;
            filter.setup(cappedCutoff(cutoff), 0.9f);
        }
        float source = 0.0f;
        for (int v = 0; v < 5; ++v) {
            source += voices[v].next(Wave::Saw, voiceHz[v]);
        }
        out[i] += note.velocity * gateEnvelope(t, held, 0.01f, release) * 0.45f * filter.process(source).low;
    }
}

// Detuned pulses through a resonant, driven filter sweep: a screaming lead.
void renderScreamLead(const NoteEvent& note, float* out, int count, float held, float release) {
    const float hz = noteToHz(note.note);
    Oscillator first;
    Oscillator second;
    second.phase = 0.5;
    SvFilter filter;
    float bend = 1.0f; // the vibrato, refreshed with the filter
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        if (i % kFilterUpdateInterval == 0) {
            const float cutoff = hz * 1.5f + (1000.0f + 5000.0f * note.brightness) * std::exp(-t / 0.15f);
            filter.setup(cappedCutoff(cutoff), 3.0f);
        }
        if (i % kFilterUpdateInterval == 0) {
            bend = vibrato(t, 15.0f, 6.0f);
        }
        const float source =
            0.5f * first.next(Wave::Pulse, hz * bend) + 0.5f * second.next(Wave::Saw, hz * bend * 1.006f);
        const float level = gateEnvelope(t, held, 0.005f, release);
        out[i] += note.velocity * level * 0.6f * std::tanh(2.0f * filter.process(source).low);
    }
}

// Release time constant of each lead patch, in patch order.
constexpr float kLeadReleases[] = {0.09f, 0.15f, 0.12f, 0.05f, 0.12f, 0.08f};

void renderLead(const NoteEvent& note, float held, float* out, int room) {
    const float release = patchOf(kLeadReleases, note);
    const int count = samplesWithin(held + kReleaseSpan * release, room);
    switch (note.patch) {
    case 1: renderBellLead(note, out, count, held, release); break;
    case 2: renderBreathLead(note, out, count, held, release); break;
    case 3: renderChipLead(note, out, count, held, release); break;
    case 4: renderSupersawLead(note, out, count, held, release); break;
    case 5: renderScreamLead(note, out, count, held, release); break;
    default: renderClassicLead(note, out, count, held, release); break;
    }
}

} // namespace

bool isStereoInstrument(Instrument instrument) {
    return instrument == Instrument::Pad || instrument == Instrument::Arp || instrument == Instrument::Lead;
}

// The lead's two voices, five cents either side of the note: they drift apart into a chorus.
NoteEvent leadVoice(const NoteEvent& note, int side) {
    NoteEvent voice = note;
    voice.note += side == 0 ? -0.05f : 0.05f;
    return voice;
}

void renderNote(const NoteEvent& note, int side, double secondsPerBeat, float* out, int room) {
    const float held = float(note.beats * secondsPerBeat);
    switch (note.instrument) {
    case Instrument::Kick: renderKick(note, out, room); break;
    case Instrument::Snare: renderSnare(note, out, room); break;
    case Instrument::Clap: renderClap(note, out, room); break;
    case Instrument::Tom: renderTom(note, out, room); break;
    case Instrument::Perc: renderPerc(note, out, room); break;
    case Instrument::ClosedHat: {
        const HatShape& hat = kitOf(note).hat;
        renderCymbal(note, out, room, hat.closedDecay, 0.12f, hat.highPassHz, hat.metal);
        break;
    }
    case Instrument::OpenHat: {
        const HatShape& hat = kitOf(note).hat;
        renderCymbal(note, out, room, hat.closedDecay * 4.5f, 0.45f, hat.highPassHz * 0.93f, hat.metal);
        break;
    }
    case Instrument::Shaker: renderShaker(note, out, room); break;
    case Instrument::Crash: renderCymbal(note, out, room, 0.8f, 2.5f, 4500.0f, 0.25f); break;
    case Instrument::Riser: renderRiser(note, held, out, room); break;
    case Instrument::Swell: renderSwell(note, held, out, room); break;
    case Instrument::Bass: renderBass(note, held, out, room); break;
    case Instrument::Arp: renderArp(note, side, held, out, room); break;
    case Instrument::Pad: renderPad(note, side, held, out, room); break;
    case Instrument::Lead: renderLead(leadVoice(note, side), held, out, room); break;
    case Instrument::Count: break;
    }
}
