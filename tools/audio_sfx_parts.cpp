// Parts the effect recipes share: thumps, noise bursts, chimes, arpeggios and sweeps.
#include "tools/audio_sfx_parts.h"

#include <cmath>

// Each layer lasts a fixed multiple of `decay`, six for the body and four for the octave, so
// `decay` sets the length of the whole punch. With decay 0.3, the body runs 1.8 s and its pitch
// glides over 0.36 s; the click falls from 8× to 2× `fromHz`, e.g. 880 to 220 Hz for 110 Hz.
void addPunch(AudioBuffer& out, float start, float fromHz, float toHz, float decay, float gain) {
    ToneLayer body = makeTone(start, decay * 6.0f, Wave::Sine, fromHz, toHz, gain);
    body.glideTime = decay * 1.2f;
    body.attack = 0.0015f;
    body.decay = decay;
    addTone(out, body);
    ToneLayer octave = makeTone(start, decay * 4.0f, Wave::Sine, fromHz * 2.0f, toHz * 2.0f, gain * 0.4f);
    octave.glideTime = decay * 1.2f;
    octave.attack = 0.0015f;
    octave.decay = decay * 0.6f;
    addTone(out, octave);
    ToneLayer click = makeTone(start, 0.015f, Wave::Triangle, fromHz * 8.0f, fromHz * 2.0f, gain * 0.3f);
    click.attack = 0.0005f;
    click.decay = 0.004f;
    addTone(out, click);
}

// Each stage runs over the whole buffer with a fresh filter. The second stage therefore filters
// the first one's output starting from empty state.
void highPass(AudioBuffer& samples, float hz) {
    for (int stage = 0; stage < 2; ++stage) {
        SvFilter filter;
        filter.setup(hz, 0.7071f);
        for (float& value : samples) {
            value = filter.process(value).high;
        }
    }
}

// Like addPunch, but with no octave layer and a slower glide over 1.5 decays. Its click falls from
// 4× to 1× `fromHz` within 20 ms.
void addThump(AudioBuffer& out, float start, float fromHz, float toHz, float decay, float gain) {
    ToneLayer body = makeTone(start, decay * 6.0f, Wave::Sine, fromHz, toHz, gain);
    body.glideTime = decay * 1.5f;
    body.attack = 0.001f;
    body.decay = decay;
    addTone(out, body);
    // A short triangle click gives the thump its attack on small speakers.
    ToneLayer click = makeTone(start, 0.02f, Wave::Triangle, fromHz * 4.0f, fromHz, gain * 0.35f);
    click.decay = 0.006f;
    addTone(out, click);
}

void addBurst(AudioBuffer& out, float start, float fromHz, float toHz, float decay, float gain, std::uint32_t seed) {
    // The burst lasts six decays, so a longer `decay` also lengthens the buffer span it writes.
    NoiseLayer burst = makeNoise(start, decay * 6.0f, FilterShape::Low, fromHz, toHz, gain);
    burst.decay = decay;
    burst.q = 0.8f;
    burst.seed = seed;
    addNoise(out, burst);
}

void addCrunch(AudioBuffer& out, const Crunch& crunch) {
    NoiseLayer noise = makeNoise(crunch.start, crunch.length, FilterShape::Band, crunch.fromHz, crunch.toHz,
                                 crunch.gain);
    noise.decay = crunch.decay;
    noise.q = crunch.q;
    noise.seed = crunch.seed;
    addNoise(out, noise);
}

void addChime(AudioBuffer& out, float start, float hz, float decay, float gain) {
    struct Partial {
        float ratio;
        float gain;
        float decayScale;
    };
    // Upper partials die faster (0.6, 0.4 and 0.25 of `decay`), so the bell darkens as it rings.
    // With decay 0.1, every layer is 0.7 s long, but the 4.16× partial decays in 0.025.
    const Partial partials[] = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.45f, 0.6f}, {3.0f, 0.2f, 0.4f}, {4.16f, 0.12f, 0.25f}};
    for (const Partial& partial : partials) {
        ToneLayer tone = makeTone(start, decay * kRingDecays, Wave::Sine, hz * partial.ratio, 0.0f, gain * partial.gain);
        tone.attack = 0.0015f;
        tone.decay = decay * partial.decayScale;
        addTone(out, tone);
    }
}

// `notes` must hold at least `count` entries. Note i starts at start + i·step, so six notes at
// step 0.075 put the last at 0.375 s; each also gets a quieter chime an octave up.
void addArpeggio(AudioBuffer& out, float start, float step, const float* notes, int count, float decay, float gain) {
    for (int i = 0; i < count; ++i) {
        const float hz = noteToHz(notes[i]);
        ToneLayer pluck = makeTone(start + float(i) * step, decay * kRingDecays, Wave::Square, hz, 0.0f, gain);
        pluck.decay = decay;
        pluck.cutoffHz = hz * 8.0f;
        pluck.cutoffEndHz = hz * 2.0f;
        pluck.detuneCents = 8.0f;
        addTone(out, pluck);
        addChime(out, start + float(i) * step, hz * 2.0f, decay * 0.8f, gain * 0.3f);
    }
}

// The cutoff tracks the pitch at three times it, e.g. 1080 to 4500 Hz for a 360 to 1500 Hz sweep.
void addSweep(AudioBuffer& out, float start, float length, float fromHz, float toHz, float gain) {
    ToneLayer sweep = makeTone(start, length, Wave::Saw, fromHz, toHz, gain);
    sweep.attack = length * 0.3f;
    sweep.release = length * 0.2f;
    sweep.detuneCents = 14.0f;
    sweep.cutoffHz = fromHz * 3.0f;
    sweep.cutoffEndHz = toHz * 3.0f;
    sweep.resonance = 1.6f;
    addTone(out, sweep);
}

void addGlint(AudioBuffer& out, float start, float gain, std::uint32_t seed) {
    NoiseLayer glint = makeNoise(start, 0.02f, FilterShape::High, 7000.0f, 0.0f, gain);
    glint.attack = 0.0005f;
    glint.decay = 0.004f;
    glint.q = 0.6f;
    glint.seed = seed;
    addNoise(out, glint);
}

void addCrackle(AudioBuffer& out, float start, float length, int clicks, float gain, std::uint32_t seed) {
    for (int i = 0; i < clicks; ++i) {
        // Spread the clicks unevenly, thinning out toward the end.
        const float position = noiseSample(seed + std::uint32_t(i) * 7919u) * 0.5f + 0.5f;
        // Squaring bunches clicks early: position 0.5 lands a quarter of the way in, at 0.65 of
        // `gain`.
        const float at = start + length * position * position;
        const float level = gain * (1.0f - position * 0.7f);
        NoiseLayer click = makeNoise(at, 0.012f, FilterShape::High, 2500.0f, 0.0f, level);
        click.decay = 0.003f;
        click.seed = seed + std::uint32_t(i) * 131u;
        addNoise(out, click);
    }
}

// The gain is 1 at `from`, 0.37 one decay later and 0.05 after three. If `from` lies past the end,
// nothing changes.
void fadeTail(AudioBuffer& out, float from, float decay) {
    for (std::size_t i = std::size_t(secondsToSamples(from)); i < out.size(); ++i) {
        out[i] *= std::exp(-(float(i) / kAudioSampleRate - from) / decay);
    }
}
