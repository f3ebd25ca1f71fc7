// Recipes of the fight: spawns, kills by tier, hits, enemy charges and shots, power changes.
#include "tools/audio_sfx_combat.h"

#include "tools/audio_sfx_parts.h"

#include "engine/types.h"

#include <cmath>

AudioBuffer renderEnemySpawn() {
    // A portal opening: a warbling rise over a soft breath of noise. Plays often, so it is short.
    AudioBuffer out = silence(0.45f);
    ToneLayer rise = makeTone(0.0f, 0.4f, Wave::Triangle, 280.0f, 900.0f, 0.6f);
    rise.attack = 0.12f;
    rise.release = 0.15f;
    rise.vibratoHz = 18.0f;
    rise.vibratoCents = 60.0f;
    addTone(out, rise);
    NoiseLayer breath = makeNoise(0.0f, 0.42f, FilterShape::Band, 1200.0f, 4200.0f, 0.35f);
    breath.attack = 0.2f;
    breath.release = 0.18f;
    breath.q = 2.0f;
    breath.seed = 300;
    addNoise(out, breath);
    return out;
}

AudioBuffer renderEnemyKillSmall() {
    AudioBuffer out = silence(0.3f);
    addBurst(out, 0.0f, 6000.0f, 900.0f, 0.05f, 0.8f, 1200);
    addThump(out, 0.0f, 170.0f, 65.0f, 0.045f, 0.8f);
    return out;
}

AudioBuffer renderEnemyKill() {
    AudioBuffer out = silence(0.55f);
    addBurst(out, 0.0f, 7000.0f, 600.0f, 0.1f, 0.9f, 2400);
    addThump(out, 0.0f, 140.0f, 45.0f, 0.09f, 1.0f);
    addCrackle(out, 0.02f, 0.3f, 6, 0.35f, 2500);
    return out;
}

AudioBuffer renderEnemyKillLarge() {
    AudioBuffer out = silence(1.0f);
    addBurst(out, 0.0f, 5000.0f, 250.0f, 0.28f, 1.0f, 3600);
    addThump(out, 0.0f, 110.0f, 32.0f, 0.22f, 1.2f);
    ToneLayer rumble = makeTone(0.0f, 0.95f, Wave::Saw, 70.0f, 38.0f, 0.35f);
    rumble.decay = 0.3f;
    rumble.cutoffHz = 400.0f;
    rumble.cutoffEndHz = 120.0f;
    addTone(out, rumble);
    addCrackle(out, 0.03f, 0.7f, 16, 0.4f, 3700);
    saturate(out, 1.3f);
    return out;
}

AudioBuffer renderSuperbeamKill() {
    // The violet beam's kill: a bright falling zap, a burst and a few sparkling pings.
    AudioBuffer out = silence(0.8f);
    ToneLayer zap = makeTone(0.0f, 0.18f, Wave::Square, 2400.0f, 260.0f, 0.35f);
    zap.decay = 0.06f;
    zap.cutoffHz = 6000.0f;
    zap.cutoffEndHz = 1200.0f;
    addTone(out, zap);
    addBurst(out, 0.0f, 8000.0f, 500.0f, 0.14f, 0.8f, 4800);
    addThump(out, 0.0f, 120.0f, 40.0f, 0.12f, 1.0f);
    addChime(out, 0.04f, noteToHz(93.0f), 0.09f, 0.22f);
    addChime(out, 0.09f, noteToHz(100.0f), 0.08f, 0.18f);
    addChime(out, 0.15f, noteToHz(105.0f), 0.07f, 0.14f);
    return out;
}

AudioBuffer renderPlayerHit() {
    // A crunchy impact with a downward groan: the ship took damage.
    AudioBuffer out = silence(0.7f);
    addBurst(out, 0.0f, 6000.0f, 400.0f, 0.12f, 0.9f, 5200);
    addThump(out, 0.0f, 190.0f, 50.0f, 0.12f, 1.0f);
    ToneLayer groan = makeTone(0.0f, 0.6f, Wave::Saw, 330.0f, 70.0f, 0.5f);
    groan.decay = 0.22f;
    groan.detuneCents = 30.0f;
    groan.cutoffHz = 3000.0f;
    groan.cutoffEndHz = 300.0f;
    addTone(out, groan);
    saturate(out, 2.2f);
    return out;
}

AudioBuffer renderPlayerDestroyed() {
    // The last life: a long explosion, a falling scream and debris raining down.
    AudioBuffer out = silence(2.3f);
    addThump(out, 0.0f, 90.0f, 26.0f, 0.5f, 1.3f);
    addBurst(out, 0.0f, 6000.0f, 150.0f, 0.6f, 1.0f, 6400);
    ToneLayer scream = makeTone(0.0f, 1.6f, Wave::Saw, 900.0f, 55.0f, 0.4f);
    scream.decay = 0.6f;
    scream.detuneCents = 25.0f;
    scream.cutoffHz = 4000.0f;
    scream.cutoffEndHz = 200.0f;
    addTone(out, scream);
    addCrackle(out, 0.05f, 1.9f, 40, 0.35f, 7100);
    NoiseLayer tail = makeNoise(0.15f, 2.1f, FilterShape::Low, 900.0f, 120.0f, 0.5f);
    tail.attack = 0.1f;
    tail.decay = 0.7f;
    tail.seed = 7400;
    addNoise(out, tail);
    saturate(out, 1.6f);
    return out;
}

AudioBuffer renderBeamerAim() {
    // Half a second of rising whine while the Beamer charges its shot.
    AudioBuffer out = silence(0.52f);
    ToneLayer whine = makeTone(0.0f, 0.5f, Wave::Saw, 300.0f, 1300.0f, 0.6f);
    whine.attack = 0.05f;
    whine.release = 0.04f;
    whine.cutoffHz = 900.0f;
    whine.cutoffEndHz = 5000.0f;
    whine.resonance = 2.5f;
    whine.vibratoHz = 22.0f;
    whine.vibratoCents = 35.0f;
    addTone(out, whine);
    ToneLayer sine = makeTone(0.0f, 0.5f, Wave::Sine, 600.0f, 2600.0f, 0.3f);
    sine.attack = 0.1f;
    addTone(out, sine);
    return out;
}

AudioBuffer renderBeamerFire() {
    // A zap: a square wave diving from a high pitch, with a noisy crack at the front.
    AudioBuffer out = silence(0.35f);
    ToneLayer zap = makeTone(0.0f, 0.3f, Wave::Square, 1900.0f, 140.0f, 0.6f);
    zap.glideTime = 0.18f;
    zap.decay = 0.09f;
    zap.cutoffHz = 7000.0f;
    zap.cutoffEndHz = 900.0f;
    addTone(out, zap);
    NoiseLayer crack = makeNoise(0.0f, 0.06f, FilterShape::High, 3000.0f, 0.0f, 0.5f);
    crack.decay = 0.012f;
    crack.seed = 8100;
    addNoise(out, crack);
    return out;
}

AudioBuffer renderBorderBeamerAim() {
    // Two seconds of charge: a detuned saw climbing two octaves while its pulse quickens.
    AudioBuffer out = silence(2.0f);
    ToneLayer charge = makeTone(0.0f, 2.0f, Wave::Saw, 110.0f, 440.0f, 0.7f);
    charge.attack = 0.4f;
    charge.release = 0.08f;
    charge.detuneCents = 18.0f;
    charge.cutoffHz = 300.0f;
    charge.cutoffEndHz = 4000.0f;
    charge.resonance = 2.0f;
    addTone(out, charge);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Pulse rate rises from 4 to 16 per second: integrate the rate for a smooth phase.
        const float t = float(i) / kAudioSampleRate;
        const float cycles = 4.0f * t + 1.5f * t * t;
        out[i] *= 0.55f + 0.45f * std::cos(kTwoPi * cycles);
    }
    NoiseLayer hiss = makeNoise(0.0f, 2.0f, FilterShape::Band, 800.0f, 6000.0f, 0.15f);
    hiss.attack = 1.5f;
    hiss.release = 0.08f;
    hiss.q = 1.5f;
    hiss.seed = 9000;
    addNoise(out, hiss);
    return out;
}

AudioBuffer renderPowerDown() {
    // A cancelled charge: a falling tone that sputters out.
    AudioBuffer out = silence(0.8f);
    ToneLayer fall = makeTone(0.0f, 0.75f, Wave::Saw, 620.0f, 55.0f, 0.8f);
    fall.release = 0.2f;
    fall.detuneCents = 20.0f;
    fall.cutoffHz = 3000.0f;
    fall.cutoffEndHz = 250.0f;
    addTone(out, fall);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / kAudioSampleRate;
        out[i] *= 0.6f + 0.4f * std::cos(kTwoPi * (14.0f * t - 6.0f * t * t));
    }
    return out;
}

AudioBuffer renderSuperbeamBegin() {
    // The SUPERBEAM ignites: a deep boom, a rising chord and a wide whoosh.
    AudioBuffer out = silence(1.7f);
    addThump(out, 0.0f, 95.0f, 32.0f, 0.45f, 1.2f);
    const float notes[] = {45.0f, 52.0f, 57.0f, 60.0f};
    for (const float note : notes) {
        ToneLayer swell = makeTone(0.0f, 1.6f, Wave::Saw, noteToHz(note), noteToHz(note + 12.0f), 0.25f);
        swell.glideTime = 0.7f;
        swell.attack = 0.05f;
        swell.decay = 0.7f;
        swell.detuneCents = 12.0f;
        swell.cutoffHz = 500.0f;
        swell.cutoffEndHz = 5000.0f;
        addTone(out, swell);
    }
    NoiseLayer whoosh = makeNoise(0.0f, 1.5f, FilterShape::Band, 300.0f, 7000.0f, 0.5f);
    whoosh.attack = 0.3f;
    whoosh.decay = 0.5f;
    whoosh.q = 1.2f;
    whoosh.seed = 10400;
    addNoise(out, whoosh);
    saturate(out, 1.4f);
    return out;
}

AudioBuffer renderSuperbeamOffline() {
    // The power drains away: a long fall with a slowing tremolo.
    AudioBuffer out = silence(1.05f);
    ToneLayer fall = makeTone(0.0f, 1.0f, Wave::Saw, 880.0f, 110.0f, 0.7f);
    fall.release = 0.25f;
    fall.detuneCents = 16.0f;
    fall.cutoffHz = 4000.0f;
    fall.cutoffEndHz = 300.0f;
    addTone(out, fall);
    ToneLayer sub = makeTone(0.0f, 1.0f, Wave::Sine, 220.0f, 55.0f, 0.5f);
    sub.release = 0.3f;
    addTone(out, sub);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / kAudioSampleRate;
        out[i] *= 0.65f + 0.35f * std::cos(kTwoPi * (16.0f * t - 6.0f * t * t));
    }
    return out;
}

AudioBuffer renderSuperbeamNo() {
    // Not ready yet: two short low buzzes, the second lower.
    AudioBuffer out = silence(0.36f);
    const float pitches[] = {174.0f, 131.0f};
    for (int i = 0; i < 2; ++i) {
        ToneLayer buzz = makeTone(0.14f * float(i), 0.12f, Wave::Square, pitches[i], pitches[i] * 0.94f, 0.7f);
        buzz.attack = 0.004f;
        buzz.release = 0.03f;
        buzz.cutoffHz = 1400.0f;
        addTone(out, buzz);
    }
    return out;
}
