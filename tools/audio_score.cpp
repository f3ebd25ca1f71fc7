// The music as notes: track plans (key, phrases, intensity) and the composer that turns a plan
// into timed note events for the instruments.
#include "tools/audio_score.h"

#include "tools/audio_harmony.h"
#include "tools/audio_melody.h"

#include <algorithm>
#include <cctype>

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

// One bar of a groove, a character per sixteenth: 'X' accent, 'x' normal, 'o' ghost, '.' rest.
// Quieter hits join as the energy grows. The bass figure uses 'R' root, 'O' octave, 'F' fifth,
// 'T' third (lower case: only from energy 3), '-' holds the note before, '.' rest.
struct Groove {
    const char* kick;
    const char* backbeat; // from energy 2
    Instrument backbeatSound;
    const char* layer; // the other of clap and snare, from energy 4
    const char* hat;
    const char* openHat; // from energy 3
    const char* shaker;  // from energy 5
    const char* bass;
};

const Groove kGrooves[] = {
    // Four on the floor: offbeat hats, claps on two and four, an offbeat octave bass.
    {"X...X...X...X...", "....X.......X...", Instrument::Clap, "....x.......x...", ".oXo.oXo.oXo.oXo",
     "..X...X...X...X.", "x.X.x.X.x.X.x.X.", "..R-.rR-..O-.rR-"},
    // Two-step: the second kick skips off the grid, shuffled hats, a bass that answers the kick.
    {"X......x..X.....", "....X.......X...", Instrument::Clap, "....x.......x..o", "x.xX.xx.x.xX.xxo",
     "..............X.", "..x...x...x...x.", "R-.R..F.R-..O.r."},
    // Half time: one snare a bar on the third beat, rolling hats, long reese bass notes.
    {"X.........X..x..", "........X.......", Instrument::Snare, "........x.....o.", "XoxoXoxoXoxoXoxo",
     "..............X.", "o.x.o.x.o.x.o.x.", "R-----.rR---O-F-"},
    // Tresillo: three-three-two kicks and bass, sparse hats, a dry rim on the backbeat.
    {"X..x..X...X..x..", "....X.......X...", Instrument::Snare, "....x.......x...", "..X...X...X...X.",
     "......X.......X.", "x.x.x.x.x.x.x.x.", "R-.R-.O-.R-.F-.r"},
    // Breakbeat: kicks on one and the and of three, a busy snare, ridden eighths.
    {"X.X.......XX....", "....X.......X...", Instrument::Snare, ".......o.o.....o", "X.x.X.xoX.x.X.xo",
     "......X.......X.", "..x...x...x...x.", "R..rO.R...Rf.O.."},
    // Gallop: four on the floor with an open hat on the sixteenth before each beat, sixteenth
    // hats and a sixteenth acid bass.
    {"X...X...X...X...", "....X.......X...", Instrument::Clap, ".......o.......o", "xXxXxXxXxXxXxXxX",
     "...X...X...X...X", "xXxXxXxXxXxXxXxX", "RrOrRrFrRrOrRrTr"},
};
constexpr int kGrooveCount = int(sizeof(kGrooves) / sizeof(kGrooves[0]));

const Groove& grooveOf(const TrackPlan& plan) { return kGrooves[plan.style.groove % kGrooveCount]; }

// Velocity of a groove hit at the energy, or 0 when it does not play yet.
float hitVelocity(char symbol, int energy, int normalFrom, int ghostFrom) {
    switch (symbol) {
    case 'X': return 1.0f;
    case 'x': return energy >= normalFrom ? 0.7f : 0.0f;
    case 'o': return energy >= ghostFrom ? 0.4f : 0.0f;
    default: return 0.0f;
    }
}

bool isCymbal(Instrument instrument) {
    return instrument == Instrument::ClosedHat || instrument == Instrument::OpenHat ||
           instrument == Instrument::Shaker || instrument == Instrument::Crash;
}

void addDrum(MusicScore& score, const PhraseSlot& slot, Instrument instrument, int bar, int step, float velocity) {
    const TrackStyle& style = slot.plan->style;
    const float level = style.drums * (isCymbal(instrument) ? style.cymbals : 1.0f);
    addEvent(score, instrument, bar, step, 0.25, 0.0f, velocity * level, 0.5f);
    score.events.back().patch = slot.plan->style.kit;
}

// Plays one line of the groove: accents always, 'x' hits from energy normalFrom, ghosts from
// ghostFrom.
void writeLine(MusicScore& score, const PhraseSlot& slot, Instrument instrument, const char* line, int bar,
               int normalFrom, int ghostFrom, float scale) {
    for (int step = 0; step < kStepsPerBar; ++step) {
        const float velocity = hitVelocity(line[step], slot.phrase->energy, normalFrom, ghostFrom);
        if (velocity > 0.0f) {
            addDrum(score, slot, instrument, bar, step, velocity * scale);
        }
    }
}

Chord chordAt(const PhrasePlan& phrase, int barInPhrase) {
    const int index = (barInPhrase / phrase.barsPerChord) % kChordsPerProgression;
    return progressionAt(phrase.progression).chords[index];
}

bool isLastBar(int barInPhrase) { return barInPhrase == kBarsPerPhrase - 1; }

// The closing bar rolls into a stronger phrase with a snare build instead of the groove's
// second half.
bool hasSnareRoll(const PhraseSlot& slot, int barInPhrase) {
    return isLastBar(barInPhrase) && slot.next->energy >= 4;
}

void writeSnareRoll(MusicScore& score, const PhraseSlot& slot, int bar) {
    for (int step = 8; step < kStepsPerBar; ++step) {
        addDrum(score, slot, Instrument::Snare, bar, step, 0.3f + 0.6f * float(step - 8) / 7.0f);
    }
}

void writeDrums(MusicScore& score, const PhraseSlot& slot, int bar, int barInPhrase) {
    const int energy = slot.phrase->energy;
    const Groove& groove = grooveOf(*slot.plan);
    if (energy >= 1) {
        const float velocity = energy == 1 ? 0.85f : 1.0f;
        writeLine(score, slot, Instrument::Kick, groove.kick, bar, 1, 5, velocity);
    }
    if (hasSnareRoll(slot, barInPhrase)) {
        writeSnareRoll(score, slot, bar);
    } else if (energy >= 2) {
        writeLine(score, slot, groove.backbeatSound, groove.backbeat, bar, 2, 4, 0.9f);
        if (energy >= 4) {
            const Instrument layer =
                groove.backbeatSound == Instrument::Clap ? Instrument::Snare : Instrument::Clap;
            writeLine(score, slot, layer, groove.layer, bar, 4, 5, 0.6f);
        }
    }
    for (int step = 0; step < kStepsPerBar && energy >= 1; ++step) {
        const float open = energy >= 3 ? hitVelocity(groove.openHat[step], energy, 3, 3) : 0.0f;
        const float closed = hitVelocity(groove.hat[step], energy, 3, 4);
        if (open > 0.0f) {
            addDrum(score, slot, Instrument::OpenHat, bar, step, 0.7f * open);
        } else if (closed > 0.0f) {
            addDrum(score, slot, Instrument::ClosedHat, bar, step, 0.8f * closed);
        }
    }
    if (energy >= 5) {
        writeLine(score, slot, Instrument::Shaker, groove.shaker, bar, 5, 6, 0.8f);
    }
}

// The calm phrases' only percussion: a soft shaker in eighths under the melody.
void writeCalmShaker(MusicScore& score, const PhraseSlot& slot, int bar) {
    if (slot.phrase->energy != 0 || !slot.phrase->lead) {
        return;
    }
    for (int step = 0; step < kStepsPerBar; step += 2) {
        addDrum(score, slot, Instrument::Shaker, bar, step, step % 4 == 2 ? 0.8f : 0.45f);
    }
}

void writeTransitions(MusicScore& score, const PhraseSlot& slot) {
    const int energy = slot.phrase->energy;
    if (energy >= 2) {
        addDrum(score, slot, Instrument::Crash, slot.firstBar, 0, 0.9f);
    }
    if (energy >= 5) {
        addDrum(score, slot, Instrument::Crash, slot.firstBar + 4, 0, 0.6f);
    }
    if (slot.next->energy >= 2) {
        // A two-bar riser that lands on the next phrase's downbeat.
        addEvent(score, Instrument::Riser, slot.firstBar + kBarsPerPhrase - 2, 0, 2.0 * kBeatsPerBar, 0.0f,
                 0.4f + 0.1f * float(slot.next->energy), 0.5f);
    }
}

// The chord's root in the track's bass register, [bassLow, bassLow + 12), never under E1.
int bassRoot(const TrackPlan& plan, const Chord& chord) {
    const int low = std::max(plan.style.bassLow, kLowestBassNote);
    int note = chordToneNote(plan.keyRoot, chord, 0, 0);
    while (note >= low + 12) {
        note -= 12;
    }
    while (note < low) {
        note += 12;
    }
    return note;
}

// The note a bass figure symbol stands for over the chord, or -1 for none.
int figureNote(const TrackPlan& plan, const Chord& chord, char symbol) {
    const int root = bassRoot(plan, chord);
    switch (std::toupper(static_cast<unsigned char>(symbol))) {
    case 'R': return root;
    case 'O': return root + 12;
    case 'F': return root + chordToneNote(plan.keyRoot, chord, 2, 0) - chordToneNote(plan.keyRoot, chord, 0, 0);
    case 'T': return root + 12 + chordToneNote(plan.keyRoot, chord, 1, 0) - chordToneNote(plan.keyRoot, chord, 0, 0);
    default: return -1;
    }
}

void addBassNote(MusicScore& score, const PhraseSlot& slot, int bar, int step, double beats, int note, float velocity,
                 float brightness) {
    addEvent(score, Instrument::Bass, bar, step, beats, float(note), velocity * slot.plan->style.bass, brightness);
    score.events.back().patch = slot.plan->style.bassPatch;
}

void writeBass(MusicScore& score, const PhraseSlot& slot, int bar, int barInPhrase) {
    const int energy = slot.phrase->energy;
    const Chord chord = chordAt(*slot.phrase, barInPhrase);
    const float brightness = 0.15f + 0.12f * float(energy);
    if (energy == 0) {
        if (barInPhrase % slot.phrase->barsPerChord == 0) {
            addBassNote(score, slot, bar, 0, slot.phrase->barsPerChord * kBeatsPerBar - 0.25,
                        bassRoot(*slot.plan, chord), 0.8f, 0.1f);
        }
        return;
    }
    const char* figure = grooveOf(*slot.plan).bass;
    for (int step = 0; step < kStepsPerBar; ++step) {
        const char symbol = figure[step];
        const bool main = std::isupper(static_cast<unsigned char>(symbol)) != 0;
        const bool extra = std::islower(static_cast<unsigned char>(symbol)) != 0 && energy >= 3;
        if (!main && !extra) {
            continue;
        }
        int held = 1;
        while (step + held < kStepsPerBar && figure[step + held] == '-') {
            ++held;
        }
        const int note = figureNote(*slot.plan, chord, symbol);
        if (note < 0) {
            continue;
        }
        const double beats = (double(held) - 0.2) / kStepsPerBeat;
        const float velocity = step % 4 == 0 || step % 4 == 2 ? 1.0f : 0.8f;
        addBassNote(score, slot, bar, step, beats, note, velocity, brightness);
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
    const int stride = energy == 0 ? 2 : std::max(slot.plan->style.arpStride, 1);
    const float sweep = float(barInPhrase) / float(kBarsPerPhrase);
    const float brightness = std::min(0.2f + 0.09f * float(energy) + 0.25f * sweep, 1.0f);
    for (int step = 0; step < kStepsPerBar; step += stride) {
        const int tone = tones[pattern[(step / stride) % kArpPatternLength]];
        const float velocity = step % 4 == 0 ? 0.9f : 0.65f;
        addEvent(score, Instrument::Arp, bar, step, 0.5 * stride * 0.25 + 0.06, float(tone),
                 velocity * slot.plan->style.arp, brightness);
        score.events.back().patch = slot.plan->style.arpPatch;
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
        addEvent(score, Instrument::Pad, bar, 0, beats, float(note), 0.8f * slot.plan->style.pad, brightness);
    }
}

void writePhrase(MusicScore& score, const PhraseSlot& slot) {
    for (int barInPhrase = 0; barInPhrase < kBarsPerPhrase; ++barInPhrase) {
        const int bar = slot.firstBar + barInPhrase;
        writeDrums(score, slot, bar, barInPhrase);
        writeCalmShaker(score, slot, bar);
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
        for (NoteEvent note : composeLeadPhrase(melody)) {
            note.velocity *= slot.plan->style.lead;
            note.patch = slot.plan->style.leadPatch;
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

TrackStyle style(int groove, int kit, int bassPatch, int arpPatch, int leadPatch, int bassLow, int arpStride) {
    TrackStyle result;
    result.groove = groove;
    result.kit = kit;
    result.bassPatch = bassPatch;
    result.arpPatch = arpPatch;
    result.leadPatch = leadPatch;
    result.bassLow = bassLow;
    result.arpStride = arpStride;
    return result;
}

TrackStyle withLevels(TrackStyle result, float drums, float cymbals, float bass, float arp, float pad, float lead) {
    result.drums = drums;
    result.cymbals = cymbals;
    result.bass = bass;
    result.arp = arp;
    result.pad = pad;
    result.lead = lead;
    return result;
}

// Keys: A minor (57) and E minor (52, 64) hold E G A C D, the notes of the pickup chimes and
// fanfares, so those always sound in key over the music.
std::vector<TrackPlan> buildPlans() {
    std::vector<TrackPlan> plans(7);
    // Menus: calm pad and arpeggio, a soft melody in the middle.
    plans[0] = {"track_00", 57, style(0, 0, 0, 0, 0, 33, 1),
                {phrase(0, 0, false, 2, 0, 0), phrase(2, 0, true, 2, 3, 0), phrase(1, 0, true, 2, 1, 1),
                 phrase(6, 0, false, 2, 0, 1)}};
    // Waves 1-10, 11-20 and 21-30: loops that build and fall back, each a step more intense.
    // House: four on the floor, pulse arpeggio, the classic saw lead.
    plans[1] = {"track_01", 57, withLevels(style(0, 0, 0, 0, 0, 33, 1), 1.0f, 1.3f, 0.85f, 1.2f, 0.9f, 1.0f),
                {phrase(0, 1, false, 2, 0, 0), phrase(3, 2, true, 2, 1, 2), phrase(1, 2, true, 2, 1, 3),
                 phrase(5, 3, true, 1, 2, 2), phrase(2, 1, false, 2, 3, 0), phrase(0, 3, true, 2, 2, 4)}};
    // Two-step: crisp kit, mallet arpeggio, electric-piano bell lead, an organ bass.
    plans[2] = {"track_02", 52, withLevels(style(1, 1, 1, 1, 1, 35, 1), 1.0f, 1.0f, 1.4f, 1.6f, 0.6f, 2.0f),
                {phrase(1, 2, false, 2, 1, 0), phrase(4, 2, true, 2, 3, 5), phrase(0, 3, true, 2, 0, 1),
                 phrase(3, 3, true, 1, 2, 5), phrase(6, 2, false, 2, 4, 0), phrase(1, 3, true, 2, 3, 6),
                 phrase(4, 4, true, 1, 2, 1)}};
    // Half time: a deep kit, reese bass, eighth arpeggio and a breathy lead.
    plans[3] = {"track_03", 57, withLevels(style(2, 2, 2, 0, 2, 36, 2), 0.9f, 0.3f, 1.2f, 0.6f, 2.0f, 0.8f),
                {phrase(3, 3, false, 2, 2, 0), phrase(0, 3, true, 2, 0, 7), phrase(5, 4, true, 2, 1, 3),
                 phrase(3, 4, true, 1, 3, 7), phrase(2, 2, true, 2, 4, 8), phrase(6, 3, true, 2, 2, 8),
                 phrase(0, 4, true, 2, 0, 3), phrase(7, 4, true, 1, 1, 9)}};
    // Endless: 120 s, a new phrase every 15 s, rising; each has one breakdown phrase.
    // Tresillo: dry electro kit, acid bass, a chip square lead.
    plans[4] = {"track_04", 52, withLevels(style(3, 3, 3, 1, 3, 31, 2), 1.1f, 0.3f, 1.6f, 1.0f, 0.9f, 0.8f),
                {phrase(0, 3, false, 2, 0, 0), phrase(1, 4, true, 2, 1, 4), phrase(3, 4, true, 2, 2, 6),
                 phrase(5, 2, true, 1, 3, 0), phrase(6, 4, true, 2, 4, 2), phrase(2, 5, true, 2, 1, 8),
                 phrase(4, 5, true, 1, 0, 5), phrase(3, 5, true, 2, 2, 9)}};
    // Breakbeat: a busy snare, bright square arpeggio, supersaw lead.
    plans[5] = {"track_05", 57, withLevels(style(4, 4, 4, 2, 4, 33, 1), 1.1f, 0.65f, 1.2f, 0.9f, 2.0f, 1.4f),
                {phrase(3, 4, false, 2, 3, 0), phrase(0, 5, true, 2, 2, 1), phrase(7, 5, true, 2, 4, 3),
                 phrase(1, 3, true, 1, 1, 0), phrase(6, 5, true, 2, 0, 7), phrase(5, 5, true, 1, 3, 2),
                 phrase(3, 6, true, 2, 2, 5), phrase(0, 6, true, 1, 4, 6)}};
    // Driving: hard kit, sixteenth acid bass, the lead an octave up.
    plans[6] = {"track_06", 64, withLevels(style(5, 5, 5, 2, 5, 38, 1), 1.1f, 1.8f, 1.1f, 1.3f, 0.3f, 1.2f),
                {phrase(1, 5, false, 2, 1, 0), phrase(3, 5, true, 2, 0, 9), phrase(4, 6, true, 2, 2, 4),
                 phrase(0, 3, true, 1, 3, 8), phrase(7, 5, true, 2, 4, 0), phrase(6, 6, true, 2, 1, 2),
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
