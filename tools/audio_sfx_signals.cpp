// Recipes of signals and moments: pickups, interface ticks, fanfares and the end-of-run sequence.
// Pitched material sits in A minor, the key of the menu music.
#include "tools/audio_sfx_signals.h"

#include "tools/audio_sfx_parts.h"

#include <algorithm>

namespace {

// Where the full warp's boom lands in its file: the cue starts with the WarpFull moment of the
// finale, and the boom falls on that moment's end (5.5 s + 0.5 s).
constexpr float kWarpFullBoomSeconds = 0.5f;

// A minor pentatonic from E5 upward: E G A C D, twice.
constexpr float kPickupNotes[kPickupChimeCount] = {76, 79, 81, 84, 86, 88, 91, 93, 96, 98};

// A soft pad chord under a fanfare or a lament.
void addPadChord(AudioBuffer& out, float start, float length, const float* notes, int count, float gain) {
    for (int i = 0; i < count; ++i) {
        ToneLayer pad = makeTone(start, length, Wave::Saw, noteToHz(notes[i]), 0.0f, gain);
        pad.attack = 0.08f;
        pad.release = length * 0.6f;
        pad.detuneCents = 10.0f;
        pad.cutoffHz = 2400.0f;
        pad.cutoffEndHz = 700.0f;
        addTone(out, pad);
    }
}

// A whoosh: band noise sweeping upward with a rising saw under it.
void addWarp(AudioBuffer& out, float start, float length, float topHz, float gain, std::uint32_t seed) {
    NoiseLayer air = makeNoise(start, length, FilterShape::Band, 300.0f, topHz, gain);
    air.attack = length * 0.7f;
    air.release = length * 0.3f;
    air.q = 1.6f;
    air.seed = seed;
    addNoise(out, air);
    addSweep(out, start, length, 90.0f, topHz * 0.12f, gain * 0.6f);
}

} // namespace

AudioBuffer renderPickupChime(int step) {
    const float hz = noteToHz(kPickupNotes[std::clamp(step, 0, kPickupChimeCount - 1)]);
    AudioBuffer out = silence(0.65f);
    addChime(out, 0.0f, hz, 0.09f, 0.8f);
    ToneLayer body = makeTone(0.0f, 0.6f, Wave::Triangle, hz, 0.0f, 0.35f);
    body.decay = 0.07f;
    addTone(out, body);
    return out;
}

AudioBuffer renderTrinketSpawn() {
    // A trinket appears: a quick upward sparkle.
    AudioBuffer out = silence(0.6f);
    const float notes[] = {88.0f, 93.0f, 100.0f};
    for (int i = 0; i < 3; ++i) {
        addChime(out, 0.055f * float(i), noteToHz(notes[i]), 0.06f, 0.5f);
    }
    NoiseLayer shimmer = makeNoise(0.0f, 0.45f, FilterShape::Band, 6000.0f, 9000.0f, 0.12f);
    shimmer.attack = 0.05f;
    shimmer.decay = 0.12f;
    shimmer.q = 2.0f;
    shimmer.seed = 11000;
    addNoise(out, shimmer);
    return out;
}

AudioBuffer renderTrinketMissed() {
    // A trinket fades away: two dull notes falling a fifth.
    AudioBuffer out = silence(0.5f);
    const float notes[] = {76.0f, 69.0f};
    for (int i = 0; i < 2; ++i) {
        const float hz = noteToHz(notes[i]);
        ToneLayer note = makeTone(0.13f * float(i), 0.3f, Wave::Square, hz, hz * 0.97f, 0.5f);
        note.decay = 0.08f;
        note.cutoffHz = hz * 3.0f;
        note.cutoffEndHz = hz;
        addTone(out, note);
    }
    return out;
}

AudioBuffer renderSuperbeamReady() {
    // The meter is full: a quick rising sweep that lands on a bright A minor arpeggio. Driven hard:
    // it plays above full volume, over the music and the pickup that filled the meter, so it is
    // made loud for its peak. It grows in while the pickup's strike rings out, and its burst is cut
    // short after 0.4 s, under the height of a SUPERBEAM's ignition fired at once.
    constexpr float kGrowSeconds = 0.25f;
    constexpr float kBurstSeconds = 0.38f;
    AudioBuffer out = silence(1.0f);
    addSweep(out, 0.0f, 0.3f, 360.0f, 1500.0f, 0.6f);
    const float notes[] = {81.0f, 84.0f, 88.0f, 93.0f};
    addArpeggio(out, 0.24f, 0.04f, notes, 4, 0.14f, 0.35f);
    addChime(out, 0.3f, noteToHz(100.0f), 0.12f, 0.25f);
    saturate(out, 10.0f);
    // Shaped after the drive, which would flatten it.
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / kAudioSampleRate;
        const float grown = std::min(t / kGrowSeconds, 1.0f);
        out[i] *= 0.05f + 0.95f * grown * grown;
    }
    fadeTail(out, kBurstSeconds, 0.04f);
    return out;
}

AudioBuffer renderComboUp() {
    // A reward heard over the beam and the music: a quick bright arpeggio climbing an octave, each
    // note held under the next so they stack into a ringing chord, driven dense; its energy sits
    // above 1 kHz, where the beam and the music are thin. The chord then dies away fast.
    constexpr float kHoldSeconds = 0.34f;
    AudioBuffer out = silence(0.75f);
    const float notes[] = {81.0f, 84.0f, 88.0f, 93.0f};
    for (int i = 0; i < 4; ++i) {
        const float start = 0.05f * float(i);
        const float hz = noteToHz(notes[i]);
        ToneLayer note = makeTone(start, 0.75f - start, Wave::Square, hz, 0.0f, 0.35f);
        note.attack = 0.003f;
        note.decay = 0.25f;
        note.release = 0.0f;
        note.detuneCents = 9.0f;
        note.cutoffHz = hz * 6.0f;
        note.cutoffEndHz = hz * 3.0f;
        addTone(out, note);
        addChime(out, start, hz * 2.0f, 0.08f, 0.25f);
    }
    saturate(out, 1.2f);
    fadeTail(out, kHoldSeconds, 0.045f);
    return out;
}

AudioBuffer renderWaveComplete() {
    // Wave cleared: an arpeggio up two octaves that opens onto a held chord. Driven gently, as
    // its file is limited for playing above full volume.
    AudioBuffer out = silence(2.6f);
    const float notes[] = {69.0f, 72.0f, 76.0f, 81.0f, 84.0f, 88.0f};
    addArpeggio(out, 0.0f, 0.075f, notes, 6, 0.12f, 0.4f);
    const float chord[] = {57.0f, 64.0f, 69.0f, 71.0f, 76.0f};
    addPadChord(out, 0.45f, 1.4f, chord, 5, 0.14f);
    addChime(out, 0.45f, noteToHz(93.0f), 0.3f, 0.3f);
    saturate(out, 0.9f);
    return out;
}

AudioBuffer renderHighScore() {
    // A new best: a bright climb in the relative major and a shining held chord.
    AudioBuffer out = silence(3.7f);
    const float notes[] = {72.0f, 76.0f, 79.0f, 84.0f, 88.0f, 91.0f, 96.0f};
    addArpeggio(out, 0.0f, 0.085f, notes, 7, 0.14f, 0.35f);
    const float chord[] = {48.0f, 60.0f, 64.0f, 67.0f, 71.0f, 76.0f};
    addPadChord(out, 0.6f, 2.05f, chord, 6, 0.12f);
    addChime(out, 0.6f, noteToHz(96.0f), 0.45f, 0.28f);
    addChime(out, 0.9f, noteToHz(100.0f), 0.4f, 0.2f);
    addChime(out, 1.2f, noteToHz(103.0f), 0.35f, 0.15f);
    return out;
}

AudioBuffer renderGameOver() {
    // The run is over: a slow minor descent to a low, fading drone.
    AudioBuffer out = silence(2.7f);
    const float notes[] = {69.0f, 64.0f, 60.0f, 57.0f};
    for (int i = 0; i < 4; ++i) {
        const float hz = noteToHz(notes[i]);
        ToneLayer note = makeTone(0.32f * float(i), 0.9f, Wave::Triangle, hz, 0.0f, 0.55f);
        note.decay = 0.35f;
        note.vibratoHz = 5.0f;
        note.vibratoCents = 12.0f;
        addTone(out, note);
        addChime(out, 0.32f * float(i), hz, 0.2f, 0.2f);
    }
    const float chord[] = {33.0f, 45.0f, 52.0f, 57.0f, 60.0f};
    addPadChord(out, 0.96f, 1.7f, chord, 5, 0.16f);
    return out;
}

AudioBuffer renderMenuConfirm() {
    // A soft click with a short, clean chime.
    AudioBuffer out = silence(0.3f);
    NoiseLayer click = makeNoise(0.0f, 0.01f, FilterShape::High, 2000.0f, 0.0f, 0.5f);
    click.decay = 0.002f;
    click.seed = 12000;
    addNoise(out, click);
    addChime(out, 0.004f, noteToHz(88.0f), 0.04f, 0.6f);
    addChime(out, 0.004f, noteToHz(93.0f), 0.035f, 0.3f);
    return out;
}

AudioBuffer renderUiHover() {
    // The shortest sound of the game: a faint high tick.
    AudioBuffer out = silence(0.06f);
    ToneLayer tick = makeTone(0.0f, 0.058f, Wave::Sine, 2600.0f, 2000.0f, 0.7f);
    tick.glideTime = 0.034f;
    tick.attack = 0.0005f;
    tick.decay = 0.006f;
    addTone(out, tick);
    NoiseLayer grain = makeNoise(0.0f, 0.01f, FilterShape::High, 5000.0f, 0.0f, 0.2f);
    grain.decay = 0.0015f;
    grain.seed = 12500;
    addNoise(out, grain);
    return out;
}

AudioBuffer renderEndLevelWarp() {
    AudioBuffer out = silence(1.0f);
    addWarp(out, 0.0f, 0.95f, 5000.0f, 0.8f, 13000);
    return out;
}

AudioBuffer renderEndLevelWarpFull() {
    // The full jump: a whoosh rising over the half second of the WarpFull moment, breaking into a
    // boom just as the grid reaches its full lift, then the air rushing on.
    AudioBuffer out = silence(2.2f);
    NoiseLayer rush = makeNoise(0.0f, kWarpFullBoomSeconds + 0.02f, FilterShape::Band, 500.0f, 9000.0f, 0.9f);
    rush.attack = kWarpFullBoomSeconds;
    rush.release = 0.02f;
    rush.q = 1.4f;
    rush.seed = 14000;
    addNoise(out, rush);
    addSweep(out, 0.0f, kWarpFullBoomSeconds + 0.05f, 110.0f, 1100.0f, 0.5f);
    addPunch(out, kWarpFullBoomSeconds, 110.0f, 52.0f, 0.3f, 1.0f);
    addBurst(out, kWarpFullBoomSeconds, 7000.0f, 300.0f, 0.25f, 0.8f, 14500);
    NoiseLayer air = makeNoise(kWarpFullBoomSeconds, 1.65f, FilterShape::Band, 3000.0f, 400.0f, 0.4f);
    air.decay = 0.45f;
    air.q = 0.8f;
    air.seed = 14700;
    addNoise(out, air);
    highPass(out, kThumpFloorHz);
    saturate(out, 1.2f);
    fadeTail(out, 1.8f, 0.05f);
    return out;
}

AudioBuffer renderEndFlash() {
    // A flash of light: a bright crack with a high shimmering chord.
    AudioBuffer out = silence(1.8f);
    addBurst(out, 0.0f, 12000.0f, 1500.0f, 0.08f, 0.7f, 15000);
    addThump(out, 0.0f, 150.0f, 60.0f, 0.08f, 0.7f);
    addChime(out, 0.0f, noteToHz(93.0f), 0.25f, 0.3f);
    addChime(out, 0.0f, noteToHz(100.0f), 0.22f, 0.25f);
    addChime(out, 0.0f, noteToHz(105.0f), 0.2f, 0.2f);
    return out;
}

AudioBuffer renderEndPowerup() {
    // The final power-up: a chord climbing an octave under an accelerating arpeggio. It plays with
    // no music under it, so the last chime rings out instead of being cut.
    AudioBuffer out = silence(3.8f);
    const float chord[] = {45.0f, 52.0f, 57.0f, 64.0f};
    for (const float note : chord) {
        addSweep(out, 0.0f, 2.2f, noteToHz(note), noteToHz(note + 12.0f), 0.2f);
    }
    const float ladder[] = {69.0f, 72.0f, 76.0f, 81.0f, 84.0f, 88.0f, 93.0f, 96.0f, 100.0f, 105.0f};
    float at = 0.2f;
    for (int i = 0; i < 10; ++i) {
        addChime(out, at, noteToHz(ladder[i]), 0.08f, 0.22f);
        at += 0.22f - 0.016f * float(i);
    }
    addChime(out, 2.0f, noteToHz(93.0f), 0.25f, 0.35f);
    return out;
}
