// The music as notes: track plans (key, phrases, intensity) and the composer that turns a plan
// into timed note events for the instruments.
#include "tools/audio_score.h"

#include "tools/audio_harmony.h"
#include "tools/audio_melody.h"

#include <algorithm>

namespace {

// Everything the part writers need to know about the phrase being written.
struct PhraseSlot {
    const TrackPlan* plan;
    const PhrasePlan* phrase;
    const PhrasePlan* next; // the phrase after this one (the first one after the last: loops)
    int firstBar;
};

constexpr int kArpPatternLength = 16;
constexpr int kArpPatterns[][kArpPatternLength] = {
    {0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 4, 2},
    {0, 2, 1, 3, 2, 4, 3, 5, 0, 2, 1, 3, 2, 4, 3, 1},
    {0, 3, 2, 4, 1, 3, 2, 5, 0, 3, 2, 4, 1, 3, 2, 4},
    {0, 2, 4, 2, 3, 5, 3, 1, 0, 2, 4, 5, 4, 2, 3, 1},
    {5, 4, 2, 3, 1, 2, 0, 2, 5, 4, 3, 2, 1, 3, 2, 4},
};
constexpr int kArpPatternCount = int(sizeof(kArpPatterns) / sizeof(kArpPatterns[0]));

double beatOf(int bar, int step) { return double(bar * kBeatsPerBar) + double(step) / kStepsPerBeat; }

void addEvent(MusicScore& score, Instrument instrument, int bar, int step, double beats, float note, float velocity,
              float brightness) {
    NoteEvent event;
    event.instrument = instrument;
    event.beat = beatOf(bar, step);
    event.beats = beats;
    event.note = note;
    event.velocity = velocity;
    event.brightness = brightness;
    score.events.push_back(event);
}

void addDrum(MusicScore& score, Instrument instrument, int bar, int step, float velocity) {
    addEvent(score, instrument, bar, step, 0.25, 0.0f, velocity, 0.5f);
}

Chord chordAt(const PhrasePlan& phrase, int barInPhrase) {
    const int index = (barInPhrase / phrase.barsPerChord) % kChordsPerProgression;
    return progressionAt(phrase.progression).chords[index];
}

bool isLastBar(int barInPhrase) { return barInPhrase == kBarsPerPhrase - 1; }

// The closing bar rolls into a stronger phrase with a snare build instead of claps.
bool hasSnareRoll(const PhraseSlot& slot, int barInPhrase) {
    return isLastBar(barInPhrase) && slot.next->energy >= 4;
}

void writeKicks(MusicScore& score, const PhraseSlot& slot, int bar, int barInPhrase) {
    const int energy = slot.phrase->energy;
    if (energy < 1) {
        return;
    }
    const float velocity = energy == 1 ? 0.85f : 1.0f;
    for (int step = 0; step < kStepsPerBar; step += kStepsPerBeat) {
        if (hasSnareRoll(slot, barInPhrase) && step == 12) {
            continue;
        }
        addDrum(score, Instrument::Kick, bar, step, velocity);
    }
    if (energy >= 6 && barInPhrase % 2 == 1 && !isLastBar(barInPhrase)) {
        addDrum(score, Instrument::Kick, bar, 14, 0.55f);
    }
}

void writeBackbeat(MusicScore& score, const PhraseSlot& slot, int bar, int barInPhrase) {
    const int energy = slot.phrase->energy;
    if (hasSnareRoll(slot, barInPhrase)) {
        addDrum(score, Instrument::Clap, bar, 4, 0.9f);
        for (int step = 8; step < kStepsPerBar; ++step) {
            addDrum(score, Instrument::Snare, bar, step, 0.3f + 0.6f * float(step - 8) / 7.0f);
        }
        return;
    }
    if (energy >= 2) {
        addDrum(score, Instrument::Clap, bar, 4, 0.9f);
        addDrum(score, Instrument::Clap, bar, 12, 0.9f);
    }
    if (energy >= 4) {
        addDrum(score, Instrument::Snare, bar, 4, 0.6f);
        addDrum(score, Instrument::Snare, bar, 12, 0.6f);
    }
}

void writeHats(MusicScore& score, const PhraseSlot& slot, int bar) {
    const int energy = slot.phrase->energy;
    const bool openOffbeats = energy >= 3;
    for (int step = 0; step < kStepsPerBar; ++step) {
        const bool offbeat = step % 4 == 2;
        if (offbeat && openOffbeats) {
            addDrum(score, Instrument::OpenHat, bar, step, 0.7f);
        } else if (offbeat && energy >= 1) {
            addDrum(score, Instrument::ClosedHat, bar, step, 0.8f);
        } else if (energy >= 3 && step % 2 == 1) {
            addDrum(score, Instrument::ClosedHat, bar, step, 0.45f);
        } else if (energy >= 4 && step % 4 == 0) {
            addDrum(score, Instrument::ClosedHat, bar, step, 0.35f);
        }
        const bool calmShaker = energy == 0 && slot.phrase->lead && step % 2 == 0;
        if (calmShaker || energy >= 5) {
            addDrum(score, Instrument::Shaker, bar, step, step % 4 == 2 ? 0.8f : 0.45f);
        }
    }
}

void writeTransitions(MusicScore& score, const PhraseSlot& slot) {
    const int energy = slot.phrase->energy;
    if (energy >= 2) {
        addDrum(score, Instrument::Crash, slot.firstBar, 0, 0.9f);
    }
    if (energy >= 5) {
        addDrum(score, Instrument::Crash, slot.firstBar + 4, 0, 0.6f);
    }
    if (slot.next->energy >= 2) {
        // A two-bar riser that lands on the next phrase's downbeat.
        addEvent(score, Instrument::Riser, slot.firstBar + kBarsPerPhrase - 2, 0, 2.0 * kBeatsPerBar, 0.0f,
                 0.4f + 0.1f * float(slot.next->energy), 0.5f);
    }
}

int bassRoot(int keyRoot, const Chord& chord) {
    int note = chordToneNote(keyRoot, chord, 0, -2);
    if (note > keyRoot - 24 + 7) {
        note -= 12;
    }
    return note;
}

// The bass note of a step; higher energies move between root, octave and fifth.
int bassStepNote(int root, int energy, int step) {
    if (energy >= 4 && (step == 3 || step == 11)) {
        return root + 12;
    }
    if (energy >= 5 && step == 7) {
        return root + 7;
    }
    return root;
}

void writeBass(MusicScore& score, const PhraseSlot& slot, int bar, int barInPhrase) {
    const int energy = slot.phrase->energy;
    const Chord chord = chordAt(*slot.phrase, barInPhrase);
    const int root = bassRoot(slot.plan->keyRoot, chord);
    const float brightness = 0.15f + 0.12f * float(energy);
    if (energy == 0) {
        if (barInPhrase % slot.phrase->barsPerChord == 0) {
            addEvent(score, Instrument::Bass, bar, 0, slot.phrase->barsPerChord * kBeatsPerBar - 0.25, float(root),
                     0.8f, 0.1f);
        }
        return;
    }
    for (int step = 0; step < kStepsPerBar; ++step) {
        const bool offbeat = step % 4 == 2;
        const bool rolling = energy >= 3 && step % 4 != 0;
        const bool pickup = energy == 2 && step == 15;
        if (offbeat || rolling || pickup) {
            const double length = energy >= 3 ? 0.2 : 0.4;
            addEvent(score, Instrument::Bass, bar, step, length, float(bassStepNote(root, energy, step)),
                     offbeat ? 1.0f : 0.8f, brightness);
        }
    }
}

void writeArp(MusicScore& score, const PhraseSlot& slot, int bar, int barInPhrase) {
    const int energy = slot.phrase->energy;
    const Chord chord = chordAt(*slot.phrase, barInPhrase);
    // Chord tones ascending over two octaves from just under the key's tonic.
    int tones[6];
    for (int i = 0; i < 6; ++i) {
        tones[i] = chordToneNote(slot.plan->keyRoot, chord, i % 3, i / 3);
        if (chord.degree >= 4) {
            tones[i] -= 12;
        }
    }
    std::sort(tones, tones + 6);
    const int* pattern = kArpPatterns[slot.phrase->arpPattern % kArpPatternCount];
    const int stride = energy == 0 ? 2 : 1;
    const float sweep = float(barInPhrase) / float(kBarsPerPhrase);
    const float brightness = std::min(0.2f + 0.09f * float(energy) + 0.25f * sweep, 1.0f);
    for (int step = 0; step < kStepsPerBar; step += stride) {
        const int tone = tones[pattern[(step / stride) % kArpPatternLength]];
        const float velocity = step % 4 == 0 ? 0.9f : 0.65f;
        addEvent(score, Instrument::Arp, bar, step, 0.5 * stride * 0.25 + 0.06, float(tone), velocity, brightness);
    }
}

void writePad(MusicScore& score, const PhraseSlot& slot, int bar, int barInPhrase) {
    if (barInPhrase % slot.phrase->barsPerChord != 0) {
        return;
    }
    const Chord chord = chordAt(*slot.phrase, barInPhrase);
    const bool seventh = slot.phrase->energy <= 2;
    const double beats = slot.phrase->barsPerChord * kBeatsPerBar;
    const float brightness = 0.25f + 0.08f * float(slot.phrase->energy);
    for (const int note : voiceChord(slot.plan->keyRoot, chord, slot.plan->keyRoot - 5, seventh)) {
        addEvent(score, Instrument::Pad, bar, 0, beats, float(note), 0.8f, brightness);
    }
}

void writePhrase(MusicScore& score, const PhraseSlot& slot) {
    for (int barInPhrase = 0; barInPhrase < kBarsPerPhrase; ++barInPhrase) {
        const int bar = slot.firstBar + barInPhrase;
        writeKicks(score, slot, bar, barInPhrase);
        writeBackbeat(score, slot, bar, barInPhrase);
        writeHats(score, slot, bar);
        writeBass(score, slot, bar, barInPhrase);
        writeArp(score, slot, bar, barInPhrase);
        writePad(score, slot, bar, barInPhrase);
    }
    writeTransitions(score, slot);
    if (slot.phrase->lead) {
        MelodyContext melody;
        melody.keyRoot = slot.plan->keyRoot;
        melody.firstBar = slot.firstBar;
        melody.energy = slot.phrase->energy;
        melody.motif = slot.phrase->motif;
        for (int barInPhrase = 0; barInPhrase < kBarsPerPhrase; ++barInPhrase) {
            melody.chords[barInPhrase] = chordAt(*slot.phrase, barInPhrase);
        }
        for (const NoteEvent& note : composeLeadPhrase(melody)) {
            score.events.push_back(note);
        }
    }
}

PhrasePlan phrase(int progression, int energy, bool lead, int barsPerChord, int arpPattern, int motif) {
    PhrasePlan plan;
    plan.progression = progression;
    plan.energy = energy;
    plan.lead = lead;
    plan.barsPerChord = barsPerChord;
    plan.arpPattern = arpPattern;
    plan.motif = motif;
    return plan;
}

std::vector<TrackPlan> buildPlans() {
    std::vector<TrackPlan> plans(7);
    // Menus: calm pad and arpeggio, a soft melody in the middle.
    plans[0] = {"track_00", 57,
                {phrase(0, 0, false, 2, 0, 0), phrase(2, 0, true, 2, 3, 0), phrase(1, 0, true, 2, 1, 1),
                 phrase(6, 0, false, 2, 0, 1)}};
    // Waves 1-10, 11-20 and 21-30: loops that build and fall back, each a step more intense.
    plans[1] = {"track_01", 60,
                {phrase(0, 1, false, 2, 0, 0), phrase(3, 2, true, 2, 1, 2), phrase(1, 2, true, 2, 1, 3),
                 phrase(5, 3, true, 1, 2, 2), phrase(2, 1, false, 2, 3, 0), phrase(0, 3, true, 2, 2, 4)}};
    plans[2] = {"track_02", 59,
                {phrase(1, 2, false, 2, 1, 0), phrase(4, 2, true, 2, 3, 5), phrase(0, 3, true, 2, 0, 1),
                 phrase(3, 3, true, 1, 2, 5), phrase(6, 2, false, 2, 4, 0), phrase(1, 3, true, 2, 3, 6),
                 phrase(4, 4, true, 1, 2, 1)}};
    plans[3] = {"track_03", 55,
                {phrase(3, 3, false, 2, 2, 0), phrase(0, 3, true, 2, 0, 7), phrase(5, 4, true, 2, 1, 3),
                 phrase(3, 4, true, 1, 3, 7), phrase(2, 2, false, 2, 4, 0), phrase(6, 3, true, 2, 2, 8),
                 phrase(0, 4, true, 2, 0, 3), phrase(7, 4, true, 1, 1, 9)}};
    // Endless: 120 s, a new phrase every 15 s, rising.
    plans[4] = {"track_04", 62,
                {phrase(0, 3, false, 2, 0, 0), phrase(1, 4, true, 2, 1, 4), phrase(3, 4, true, 2, 2, 6),
                 phrase(5, 4, false, 1, 3, 0), phrase(6, 4, true, 2, 4, 2), phrase(2, 5, true, 2, 1, 8),
                 phrase(4, 5, true, 1, 0, 5), phrase(3, 5, true, 2, 2, 9)}};
    plans[5] = {"track_05", 58,
                {phrase(3, 4, false, 2, 3, 0), phrase(0, 5, true, 2, 2, 1), phrase(7, 5, true, 2, 4, 3),
                 phrase(1, 5, false, 1, 1, 0), phrase(6, 5, true, 2, 0, 7), phrase(5, 5, true, 1, 3, 2),
                 phrase(3, 6, true, 2, 2, 5), phrase(0, 6, true, 1, 4, 6)}};
    plans[6] = {"track_06", 61,
                {phrase(1, 5, false, 2, 1, 0), phrase(3, 5, true, 2, 0, 9), phrase(4, 6, true, 2, 2, 4),
                 phrase(0, 6, true, 1, 3, 8), phrase(7, 5, false, 2, 4, 0), phrase(6, 6, true, 2, 1, 2),
                 phrase(3, 6, true, 1, 0, 7), phrase(5, 6, true, 2, 3, 3)}};
    return plans;
}

} // namespace

const std::vector<TrackPlan>& musicTrackPlans() {
    static const std::vector<TrackPlan> plans = buildPlans();
    return plans;
}

int trackBars(const TrackPlan& plan) { return int(plan.phrases.size()) * kBarsPerPhrase; }

MusicScore composeTrack(const TrackPlan& plan) {
    MusicScore score;
    score.bars = trackBars(plan);
    const int phraseCount = int(plan.phrases.size());
    for (int index = 0; index < phraseCount; ++index) {
        PhraseSlot slot;
        slot.plan = &plan;
        slot.phrase = &plan.phrases[std::size_t(index)];
        slot.next = &plan.phrases[std::size_t((index + 1) % phraseCount)];
        slot.firstBar = index * kBarsPerPhrase;
        writePhrase(score, slot);
    }
    return score;
}
