// Recipes of the fight: spawns, kills by tier, hits, enemy charges and shots, power changes.
#include "tools/audio_sfx_combat.h"

#include "tools/audio_cleanup.h"
#include "tools/audio_measure.h"
#include "tools/audio_sfx_parts.h"

#include "engine/types.h"

#include <algorithm>
#include <cmath>

AudioBuffer renderEnemySpawn() {
    // A portal opening: a warbling rise over a soft breath of noise. It plays in every spawning
    // step, so it is short and stays under the kills.
    AudioBuffer out = silence(0.4f);
    ToneLayer rise = makeTone(0.0f, 0.38f, Wave::Triangle, 280.0f, 900.0f, 0.6f);
    rise.attack = 0.05f;
    rise.decay = 0.1f;
    rise.release = 0.1f;
    rise.vibratoHz = 18.0f;
    rise.vibratoCents = 60.0f;
    addTone(out, rise);
    NoiseLayer breath = makeNoise(0.0f, 0.38f, FilterShape::Band, 1200.0f, 4200.0f, 0.3f);
    breath.attack = 0.06f;
    breath.decay = 0.1f;
    breath.release = 0.1f;
    breath.q = 2.0f;
    breath.seed = 300;
    addNoise(out, breath);
    return out;
}

AudioBuffer renderEnemyKillSmall() {
    // The smallest and most frequent kill, ten a second in a swarm: a tight knock with a dry,
    // papery crack on top and a glint of air, all over within a tenth of a second so that a
    // swarm stays a rattle of separate hits.
    AudioBuffer out = silence(0.22f);
    addPunch(out, 0.0f, 200.0f, 85.0f, 0.035f, 0.8f);
    Crunch crack;
    crack.length = 0.1f;
    crack.fromHz = 1300.0f;
    crack.toHz = 500.0f;
    crack.gain = 6.0f;
    crack.decay = 0.022f;
    crack.q = 1.0f;
    crack.seed = 1200;
    addCrunch(out, crack);
    addGlint(out, 0.0f, 0.35f, 1250);
    highPass(out, kThumpFloorHz);
    saturate(out, 1.5f);
    return out;
}

AudioBuffer renderEnemyKill() {
    // A solid pop: a rounder kick, a woody crunch that falls from the middle register, a little
    // debris.
    AudioBuffer out = silence(0.45f);
    addPunch(out, 0.0f, 165.0f, 62.0f, 0.05f, 1.0f);
    Crunch crunch;
    crunch.length = 0.22f;
    crunch.fromHz = 1500.0f;
    crunch.toHz = 450.0f;
    crunch.gain = 4.5f;
    crunch.decay = 0.045f;
    crunch.q = 0.8f;
    crunch.seed = 2400;
    addCrunch(out, crunch);
    addBurst(out, 0.0f, 4000.0f, 400.0f, 0.025f, 1.0f, 2450);
    addGlint(out, 0.0f, 0.4f, 2470);
    addCrackle(out, 0.03f, 0.25f, 7, 0.35f, 2500);
    highPass(out, kThumpFloorHz);
    saturate(out, 1.3f);
    return out;
}

AudioBuffer renderEnemyKillLarge() {
    // The big one: a kick that lands at 60-120 Hz, a growl under a long dark crunch, and debris.
    AudioBuffer out = silence(1.0f);
    addPunch(out, 0.0f, 130.0f, 55.0f, 0.14f, 1.0f);
    Crunch crunch;
    crunch.length = 0.7f;
    crunch.fromHz = 1800.0f;
    crunch.toHz = 350.0f;
    crunch.gain = 4.0f;
    crunch.decay = 0.12f;
    crunch.q = 0.7f;
    crunch.seed = 3600;
    addCrunch(out, crunch);
    addBurst(out, 0.0f, 3500.0f, 250.0f, 0.12f, 1.2f, 3650);
    ToneLayer growl = makeTone(0.0f, 0.8f, Wave::Saw, 140.0f, 60.0f, 0.4f);
    growl.decay = 0.22f;
    growl.detuneCents = 20.0f;
    growl.cutoffHz = 1600.0f;
    growl.cutoffEndHz = 300.0f;
    addTone(out, growl);
    addGlint(out, 0.0f, 0.45f, 3680);
    addCrackle(out, 0.04f, 0.6f, 14, 0.2f, 3700);
    highPass(out, kThumpFloorHz);
    saturate(out, 1.3f);
    return out;
}

AudioBuffer renderSuperbeamKill() {
    // The violet beam's kill, over its roaring loop and the ignition's settled roar: a knock falling
    // from 180 Hz, a square zap, a crunch and a bright hiss of air, driven into one dense strike.
    // Play brings them three to fifteen a second, and a beam sweeping a swarm kills in every step,
    // which the mixer starts two updates (46 ms) apart. The strike holds for 30 ms, body enough for
    // a swarm to stand with the music, and is cut after the drive, so little of it is left in the
    // 20 ms ahead of the next one and each kill rises as a hit of its own, not a buzz. Much of it
    // is air above 6 kHz, which loudness weighs heavily: a swarm stands with the music at a lower
    // peak than a heavier knock would.
    constexpr float kStrikeSeconds = 0.03f;
    constexpr float kCutSeconds = 0.002f;
    constexpr float kLayerDecaySeconds = 0.02f;
    AudioBuffer out = silence(0.09f);
    addPunch(out, 0.0f, 180.0f, 75.0f, kLayerDecaySeconds, 1.0f);
    ToneLayer zap = makeTone(0.0f, 0.03f, Wave::Square, 1500.0f, 300.0f, 0.8f);
    zap.decay = kLayerDecaySeconds;
    zap.cutoffHz = 3500.0f;
    zap.cutoffEndHz = 800.0f;
    addTone(out, zap);
    Crunch crunch;
    crunch.length = 0.03f;
    crunch.fromHz = 2200.0f;
    crunch.toHz = 700.0f;
    crunch.gain = 3.0f;
    crunch.decay = kLayerDecaySeconds;
    crunch.q = 0.8f;
    crunch.seed = 4800;
    addCrunch(out, crunch);
    NoiseLayer air = makeNoise(0.0f, 0.03f, FilterShape::High, 6500.0f, 0.0f, 5.0f);
    air.decay = kLayerDecaySeconds;
    air.seed = 4850;
    addNoise(out, air);
    highPass(out, kThumpFloorHz);
    saturate(out, 8.0f);
    fadeTail(out, kStrikeSeconds, kCutSeconds);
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
    fadeTail(out, 0.45f, 0.025f);
    return out;
}

AudioBuffer renderPlayerDestroyed() {
    // The last life: a long explosion, a falling scream and debris raining down. Driven hard: it
    // plays above full volume, so its file is limited and must stay the loudest sound of the game.
    AudioBuffer out = silence(2.6f);
    addPunch(out, 0.0f, 120.0f, 55.0f, 0.4f, 1.1f);
    addBurst(out, 0.0f, 6000.0f, 400.0f, 0.6f, 1.4f, 6400);
    ToneLayer scream = makeTone(0.0f, 1.6f, Wave::Saw, 900.0f, 110.0f, 0.7f);
    scream.decay = 0.6f;
    scream.detuneCents = 25.0f;
    scream.cutoffHz = 4500.0f;
    scream.cutoffEndHz = 500.0f;
    addTone(out, scream);
    addCrackle(out, 0.05f, 1.9f, 40, 0.6f, 7100);
    NoiseLayer tail = makeNoise(0.15f, 2.1f, FilterShape::Low, 2500.0f, 350.0f, 0.7f);
    tail.attack = 0.1f;
    tail.decay = 0.7f;
    tail.seed = 7400;
    addNoise(out, tail);
    highPass(out, kThumpFloorHz);
    saturate(out, 3.5f);
    fadeTail(out, 2.0f, 0.08f);
    return out;
}

AudioBuffer renderBeamerAim() {
    // The Beamer locks on for the half second of its charge: the warning to dodge, heard through a
    // fight by where it speaks rather than by level. A quick swoop lands it at once in the 4 kHz
    // third octave, where a fight is thin; there it climbs on as a nearly pure tone, so that its
    // power stays in that one band, pulsing ever faster toward the shot.
    constexpr float kChargeSeconds = 0.5f;
    constexpr float kSwoopSeconds = 0.05f;
    constexpr float kReleaseSeconds = 0.012f;
    AudioBuffer out = silence(kChargeSeconds + 0.02f);
    Oscillator lock;
    Oscillator body;
    const int count = secondsToSamples(kChargeSeconds);
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kAudioSampleRate;
        const float hz = t < kSwoopSeconds
                             ? glide(1200.0f, 3600.0f, t / kSwoopSeconds)
                             : glide(3600.0f, 4400.0f, (t - kSwoopSeconds) / (kChargeSeconds - kSwoopSeconds));
        // Pulses quickening from 12 to 36 a second (the phase integrates the rate).
        const float cycles = 12.0f * t + 24.0f * t * t;
        const float pulse = 0.6f + 0.4f * std::cos(kTwoPi * cycles);
        const float edges = std::min({t / 0.002f, (kChargeSeconds - t) / kReleaseSeconds, 1.0f});
        const float value = lock.next(Wave::Sine, hz) + 0.2f * body.next(Wave::Sine, hz * 0.5f);
        out[std::size_t(i)] = value * pulse * edges;
    }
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
    // Two seconds of charge that must cut through the beams and the music: a bright detuned saw
    // climbing two octaves with a whine above it and a rising hiss, its pulse quickening, driven
    // dense. It swells up to the moment the border beam fires and snaps off just before it.
    constexpr float kLength = 2.0f;
    constexpr float kSnapSeconds = 1.9f;
    AudioBuffer out = silence(kLength);
    ToneLayer charge = makeTone(0.0f, kLength, Wave::Saw, 220.0f, 880.0f, 0.6f);
    charge.glideTime = kSnapSeconds;
    charge.attack = 0.1f;
    charge.release = 0.0f;
    charge.detuneCents = 18.0f;
    charge.cutoffHz = 1500.0f;
    charge.cutoffEndHz = 7000.0f;
    charge.resonance = 2.0f;
    addTone(out, charge);
    ToneLayer whine = makeTone(0.0f, kLength, Wave::Sine, 1760.0f, 7040.0f, 0.35f);
    whine.glideTime = kSnapSeconds;
    whine.attack = 0.1f;
    whine.release = 0.0f;
    addTone(out, whine);
    NoiseLayer hiss = makeNoise(0.0f, kLength, FilterShape::Band, 1500.0f, 8000.0f, 0.3f);
    hiss.attack = 0.1f;
    hiss.release = 0.0f;
    hiss.q = 1.2f;
    hiss.seed = 9000;
    addNoise(out, hiss);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Pulse rate rises from 4 to 10 per second (the phase integrates the rate); the level swells.
        const float t = float(i) / kAudioSampleRate;
        const float cycles = 4.0f * t + 1.5f * t * t;
        const float swell = 0.4f + 0.6f * std::min(t / kSnapSeconds, 1.0f);
        out[i] *= swell * (0.7f + 0.3f * std::cos(kTwoPi * cycles));
    }
    saturate(out, 3.0f);
    fadeTail(out, kSnapSeconds, 0.008f);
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
    // The SUPERBEAM ignites: a deep boom, then a chord rising into a wide whoosh, driven hard into a
    // dense roar, bright so that it is loud for its peak. The roar stands at its height while play
    // stands still after the start (0.45 s) and has settled to a third of it when the first kills
    // come, so they strike over it rather than under it. A player who fires at once starts it while
    // the ready call and the pickup that filled the meter still sound: its peak stays low enough
    // that theirs do not pile up past full scale.
    constexpr float kRiseSeconds = 0.05f;
    constexpr float kHeightSeconds = 0.3f;
    constexpr float kSettleSeconds = 0.1f;
    constexpr float kSettledLevel = 0.35f;
    AudioBuffer out = silence(1.7f);
    const float notes[] = {57.0f, 64.0f, 69.0f, 72.0f};
    for (const float note : notes) {
        ToneLayer swell = makeTone(0.0f, 1.6f, Wave::Saw, noteToHz(note), noteToHz(note + 12.0f), 0.45f);
        swell.glideTime = 0.25f;
        swell.attack = 0.05f;
        swell.detuneCents = 12.0f;
        swell.cutoffHz = 2500.0f;
        swell.cutoffEndHz = 9000.0f;
        addTone(out, swell);
    }
    NoiseLayer whoosh = makeNoise(0.0f, 1.0f, FilterShape::Band, 2500.0f, 8000.0f, 3.0f);
    whoosh.attack = 0.05f;
    whoosh.release = 0.4f;   // fades under the settled roar rather than stopping dead
    whoosh.q = 1.0f;
    whoosh.seed = 10400;
    addNoise(out, whoosh);
    highPass(out, kThumpFloorHz);
    saturate(out, 8.0f);
    // The roar is shaped after the drive, which would flatten it.
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / kAudioSampleRate;
        const float rise = std::clamp(t / kRiseSeconds, 0.0f, 1.0f);
        const float settle = std::clamp((t - kRiseSeconds - kHeightSeconds) / kSettleSeconds, 0.0f, 1.0f);
        out[i] *= (0.05f + 0.95f * rise) * (1.0f - (1.0f - kSettledLevel) * settle);
    }
    // The boom lands on the roar held under the roar's own peak, not over it.
    const float roarPeak = measureLevels(out).peak;
    addPunch(out, 0.0f, 115.0f, 55.0f, 0.35f, 0.2f);
    limitPeaks(out, roarPeak);
    fadeTail(out, 1.3f, 0.05f);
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
    // Not ready yet: a soft "uh-uh", two short rounded blips stepping down a third.
    AudioBuffer out = silence(0.3f);
    const float notes[] = {76.0f, 72.0f};
    for (int i = 0; i < 2; ++i) {
        const float hz = noteToHz(notes[i]);
        ToneLayer blip = makeTone(0.11f * float(i), 0.14f, Wave::Sine, hz, hz * 0.97f, 0.8f);
        blip.attack = 0.006f;
        blip.decay = 0.022f;
        blip.release = 0.02f;
        addTone(out, blip);
        ToneLayer body = makeTone(0.11f * float(i), 0.1f, Wave::Triangle, hz * 0.5f, 0.0f, 0.2f);
        body.attack = 0.006f;
        body.decay = 0.022f;
        addTone(out, body);
    }
    return out;
}
