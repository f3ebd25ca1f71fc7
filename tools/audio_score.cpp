// The music as notes: track plans (tempo, key, phrases, intensity) and the composer that turns a
// plan into timed note events for the instruments.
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

constexpr int kRiserBars = 2;
constexpr double kDropBeats = 2.0;
constexpr int kFillFirstStep = kStepsPerBar / 2;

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
// 'T' third (lower case: only from energy 3), '-' holds the note before, '.' rest. The arpeggio
// line marks the steps the arpeggio plays; the fill line the hits of a Fill ending's last half bar.
struct Groove {
    const char* kick;
    const char* backbeat; // from energy 2
    Instrument backbeatSound;
    const char* layer; // from energy 4
    Instrument layerSound;
    const char* hat;
    const char* openHat; // from energy 3
    const char* shaker;  // from energy 5
    const char* perc;    // from energy 2
    int percPatch;
    const char* bass;
    const char* arp;
    const char* fill;
    Instrument fillSound;
};

const Groove kGrooves[] = {
    // House: four on the floor, claps on two and four, open hats on the offbeats, an offbeat bass.
    {"X...X...X...X...", "....X.......X...", Instrument::Clap, "....x.......x...", Instrument::Snare,
     "o.x.o.x.o.x.o.x.", "..X...X...X...X.", "xoxoxoxoxoxoxoxo", ".......x.....x..", 1, "..R-.rR-..O-.rR-",
     "x.xx.xx.x.xx.xx.", "x.x.xxxx", Instrument::Tom},
    // Half time: one snare a bar on the third beat, a skipping kick, rolling hats, long reese notes.
    {"X......o..X.....", "........X.......", Instrument::Snare, "........x.......", Instrument::Clap,
     "x.xox.x.x.xox.xo", ".............X..", "o.x.o.x.o.x.o.x.", "...o......o.....", 0, "R-------..R.O-F-",
     "x..x..x.x..x..x.", "xxxxxxxx", Instrument::Snare},
    // Drum and bass: a two-step kick on one and the and of three, snares on two and four with
    // ghosts between, hats and arpeggio on the off sixteenths so the break skips against the beat.
    {"X.........X..o..", "....X..o.o..X..o", Instrument::Snare, ".o.............o", Instrument::Clap,
     ".xox.x.x.xox.x.x", "", "oxoxoxoxoxoxoxox", "", 0, "R-----R--R--O-F-", "x..x...x.x...x.x", "xxx.xxxx",
     Instrument::Snare},
    // Afro tech: four on the floor under claps on the dembow's off-beats, congas in three-three-two.
    {"X...X...X...X...", "...X..X....X..X.", Instrument::Clap, ".......o.......o", Instrument::Snare,
     "x.x.x.x.x.x.x.x.", "", "xoxoxoxoxoxoxoxo", "X..x..x.X..x..x.", 1, "R..R..O.R..R..F.",
     "x.x.xx.x.x.xx.x.", "x.xx.xxx", Instrument::Tom},
    // Clave breaks: a rim and snare on the sixteenth clave, a broken kick, woodblocks between.
    {"X.....x...X..o..", "X..X..X...X.X...", Instrument::Snare, ".......o.......o", Instrument::Clap,
     "x.x.x.x.x.x.x.x.", "..............X.", "oxoxoxoxoxoxoxox", ".x...x.x.x...x..", 2, "R..R..O...R.F...",
     "xx.xx.x.xx.xx.x.", "x.xxx.xx", Instrument::Tom},
    // Hard four: kick and clap on every beat, closed hats ticking on the off sixteenths under
    // galloping open hats, a sixteenth acid bass.
    {"X...X...X...X...", "X...X...X...X...", Instrument::Clap, ".......x.......x", Instrument::Snare,
     "oxoxoxoxoxoxoxox", "...X...X...X...X", "xxxxxxxxxxxxxxxx", "", 0, "RrOrRrFrRrOrRrTr",
     "xxxxxxxxxxxxxxxx", "xxxxxxxx", Instrument::Snare},
    // Calm: no drums, a held bass, every step open to the arpeggio.
    {"", "", Instrument::Clap, "", Instrument::Snare, "", "", "", "", 0, "", "xxxxxxxxxxxxxxxx", "",
     Instrument::Snare},
};
constexpr int kGrooveCount = int(sizeof(kGrooves) / sizeof(kGrooves[0]));

const Groove& grooveOf(const TrackPlan& plan) { return kGrooves[plan.style.groove % kGrooveCount]; }

// The groove line's symbol at the step; an empty line plays nothing.
char symbolAt(const char* line, int step) { return line[0] == '\0' ? '.' : line[step]; }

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

int phraseBars(const PhraseSlot& slot) { return slot.plan->barsPerPhrase; }

bool isLastBar(const PhraseSlot& slot, int barInPhrase) { return barInPhrase == phraseBars(slot) - 1; }

bool isBreakdownBar(const PhraseSlot& slot, int barInPhrase) { return barInPhrase < slot.phrase->breakdownBars; }

// A bar of a bare breakdown: only the pad and the lead play.
bool isBareBar(const PhraseSlot& slot, int barInPhrase) {
    return isBreakdownBar(slot, barInPhrase) && slot.phrase->breakdown == Breakdown::Bare;
}

bool isFillStep(const PhraseSlot& slot, int barInPhrase, int step) {
    return slot.phrase->ending == Ending::Fill && isLastBar(slot, barInPhrase) && step >= kFillFirstStep;
}

// Plays one line of the groove over the bar: accents always, 'x' hits from energy normalFrom,
// ghosts from ghostFrom; a Fill ending's half bar is left to the fill.
void writeLine(MusicScore& score, const PhraseSlot& slot, Instrument instrument, const char* line, int bar,
               int barInPhrase, int normalFrom, int ghostFrom, float scale) {
    for (int step = 0; step < kStepsPerBar; ++step) {
        const float velocity = hitVelocity(symbolAt(line, step), slot.phrase->energy, normalFrom, ghostFrom);
        if (velocity > 0.0f && !isFillStep(slot, barInPhrase, step)) {
            addDrum(score, slot, instrument, bar, step, velocity * scale);
        }
    }
}

// Toms walk down from high to low, a snare roll swells toward the downbeat.
void writeFill(MusicScore& score, const PhraseSlot& slot, int bar) {
    const Groove& groove = grooveOf(*slot.plan);
    int hit = 0;
    for (int step = kFillFirstStep; step < kStepsPerBar; ++step) {
        if (symbolAt(groove.fill, step - kFillFirstStep) != 'x') {
            continue;
        }
        const float rise = float(step - kFillFirstStep) / float(kStepsPerBar - kFillFirstStep - 1);
        addDrum(score, slot, groove.fillSound, bar, step, 0.55f + 0.4f * rise);
        score.events.back().note = 52.0f - 2.5f * float(hit); // tom tuning, ignored by the snare
        ++hit;
    }
}

void writeHats(MusicScore& score, const PhraseSlot& slot, int bar, int barInPhrase) {
    const int energy = slot.phrase->energy;
    const Groove& groove = grooveOf(*slot.plan);
    // A breakdown keeps only the hats' accents, softly: the pulse goes on without the weight.
    const float scale = isBreakdownBar(slot, barInPhrase) ? 0.5f : 1.0f;
    const int normalFrom = isBreakdownBar(slot, barInPhrase) ? 99 : 3;
    for (int step = 0; step < kStepsPerBar; ++step) {
        const float open = energy >= 3 ? hitVelocity(symbolAt(groove.openHat, step), energy, normalFrom, 99) : 0.0f;
        const float closed = hitVelocity(symbolAt(groove.hat, step), energy, normalFrom, 4);
        if (open > 0.0f) {
            addDrum(score, slot, Instrument::OpenHat, bar, step, 0.7f * open * scale);
        } else if (closed > 0.0f) {
            addDrum(score, slot, Instrument::ClosedHat, bar, step, 0.8f * closed * scale);
        }
    }
}

void writePercussion(MusicScore& score, const PhraseSlot& slot, int bar, int barInPhrase) {
    const Groove& groove = grooveOf(*slot.plan);
    if (slot.phrase->energy < 2) {
        return;
    }
    for (int step = 0; step < kStepsPerBar; ++step) {
        const char symbol = symbolAt(groove.perc, step);
        const float velocity = hitVelocity(symbol, slot.phrase->energy, 2, 4);
        if (velocity <= 0.0f || isFillStep(slot, barInPhrase, step)) {
            continue;
        }
        addDrum(score, slot, Instrument::Perc, bar, step, 0.8f * velocity);
        score.events.back().patch = groove.percPatch;
        score.events.back().note = symbol == 'X' ? 64.0f : 57.0f; // high and low drum
    }
}

void writeDrums(MusicScore& score, const PhraseSlot& slot, int bar, int barInPhrase) {
    const int energy = slot.phrase->energy;
    const Groove& groove = grooveOf(*slot.plan);
    if (energy == 0 || isBareBar(slot, barInPhrase)) {
        return;
    }
    writeHats(score, slot, bar, barInPhrase);
    writePercussion(score, slot, bar, barInPhrase);
    if (energy >= 5) {
        writeLine(score, slot, Instrument::Shaker, groove.shaker, bar, barInPhrase, 5, 6, 0.8f);
    }
    if (isLastBar(slot, barInPhrase) && slot.phrase->ending == Ending::Fill) {
        writeFill(score, slot, bar);
    }
    if (isBreakdownBar(slot, barInPhrase)) {
        return;
    }
    writeLine(score, slot, Instrument::Kick, groove.kick, bar, barInPhrase, 1, 5, energy == 1 ? 0.85f : 1.0f);
    if (energy >= 2) {
        writeLine(score, slot, groove.backbeatSound, groove.backbeat, bar, barInPhrase, 2, 4, 0.9f);
    }
    if (energy >= 4) {
        writeLine(score, slot, groove.layerSound, groove.layer, bar, barInPhrase, 4, 5, 0.6f);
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
    const int lastBar = slot.firstBar + phraseBars(slot) - 1;
    // A phrase that opens bare has no crash either.
    if (slot.phrase->crash && !isBareBar(slot, 0)) {
        addDrum(score, slot, Instrument::Crash, slot.firstBar, 0, 0.9f);
    }
    if (slot.phrase->breakdownBars > 0 && slot.phrase->energy >= 3) {
        // The drums come back out of the breakdown on a softer crash.
        addDrum(score, slot, Instrument::Crash, slot.firstBar + slot.phrase->breakdownBars, 0, 0.6f);
    }
    switch (slot.phrase->ending) {
    case Ending::Riser:
        addEvent(score, Instrument::Riser, lastBar + 1 - kRiserBars, 0, double(kRiserBars * kBeatsPerBar), 0.0f,
                 0.4f + 0.1f * float(slot.next->energy), 0.5f);
        break;
    case Ending::Swell:
        addDrum(score, slot, Instrument::Swell, lastBar, 0, 0.8f);
        score.events.back().beats = kBeatsPerBar;
        break;
    default: break;
    }
}

// Bars of the phrase share a chord slot while the chord holds; bars past the melody's eight hold
// the progression's last chord, which leans into the next phrase.
int chordSlot(const PhrasePlan& phrase, int barInPhrase) {
    return std::min(barInPhrase, kMelodyBars - 1) / phrase.barsPerChord;
}

Chord chordAt(const PhrasePlan& phrase, int barInPhrase) {
    return progressionAt(phrase.progression).chords[chordSlot(phrase, barInPhrase) % kChordsPerProgression];
}

// Bars the chord starting on this bar holds, or 0 when no chord starts here.
int chordStartingAt(const PhraseSlot& slot, int barInPhrase) {
    const int chord = chordSlot(*slot.phrase, barInPhrase);
    if (barInPhrase > 0 && chordSlot(*slot.phrase, barInPhrase - 1) == chord) {
        return 0;
    }
    int bars = 1;
    while (barInPhrase + bars < phraseBars(slot) && chordSlot(*slot.phrase, barInPhrase + bars) == chord) {
        ++bars;
    }
    return bars;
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
    if (isBreakdownBar(slot, barInPhrase)) {
        return;
    }
    const char* figure = grooveOf(*slot.plan).bass;
    if (energy == 0 || figure[0] == '\0') {
        const int bars = chordStartingAt(slot, barInPhrase);
        if (bars > 0) {
            addBassNote(score, slot, bar, 0, bars * kBeatsPerBar - 0.25, bassRoot(*slot.plan, chord), 0.8f, 0.1f);
        }
        return;
    }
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

// Sixteenths in the calm and the loudest phrases, the track's own rate between.
int arpStride(const PhraseSlot& slot) {
    const int energy = slot.phrase->energy;
    if (energy == 0) {
        return 2;
    }
    return energy >= 5 ? 1 : std::max(slot.plan->style.arpStride, 1);
}

void writeArp(MusicScore& score, const PhraseSlot& slot, int bar, int barInPhrase) {
    if (isBareBar(slot, barInPhrase)) {
        return;
    }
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
    const char* rhythm = grooveOf(*slot.plan).arp;
    const int stride = arpStride(slot);
    const float sweep = float(barInPhrase) / float(phraseBars(slot));
    const float brightness = std::min(0.2f + 0.09f * float(energy) + 0.25f * sweep, 1.0f);
    int played = 0;
    for (int step = 0; step < kStepsPerBar; step += stride) {
        if (symbolAt(rhythm, step) != 'x') {
            continue;
        }
        const int tone = tones[pattern[played++ % kArpPatternLength]];
        const float velocity = step % 4 == 0 ? 0.9f : 0.65f;
        addEvent(score, Instrument::Arp, bar, step, 0.5 * stride * 0.25 + 0.06, float(tone),
                 velocity * slot.plan->style.arp, brightness);
        score.events.back().patch = slot.plan->style.arpPatch;
    }
}

void writePad(MusicScore& score, const PhraseSlot& slot, int bar, int barInPhrase) {
    const int bars = chordStartingAt(slot, barInPhrase);
    if (bars == 0) {
        return;
    }
    const Chord chord = chordAt(*slot.phrase, barInPhrase);
    const bool seventh = slot.phrase->energy <= 2;
    const float brightness = 0.25f + 0.08f * float(slot.phrase->energy);
    for (const int note : voiceChord(slot.plan->keyRoot, chord, slot.plan->keyRoot - 5, seventh)) {
        addEvent(score, Instrument::Pad, bar, 0, double(bars * kBeatsPerBar), float(note),
                 0.8f * slot.plan->style.pad, brightness);
    }
}

// The lead's melody over the phrase's chords.
MelodyContext melodyOver(const TrackPlan& plan, const PhrasePlan& phrase, int firstBar) {
    MelodyContext melody;
    melody.keyRoot = plan.keyRoot;
    melody.firstBar = firstBar;
    melody.energy = phrase.energy;
    melody.motif = phrase.motif;
    for (int barInPhrase = 0; barInPhrase < kMelodyBars; ++barInPhrase) {
        melody.chords[barInPhrase] = chordAt(phrase, barInPhrase);
    }
    melody.melody = phrase.lead;
    return melody;
}

void writeLead(MusicScore& score, const PhraseSlot& slot) {
    MelodyContext melody = melodyOver(*slot.plan, *slot.phrase, slot.firstBar);
    melody.turnaroundBars = phraseBars(slot) - kMelodyBars;
    melody.nextChord = chordAt(*slot.next, 0);
    melody.nextOpening = leadOpeningDegree(melodyOver(*slot.plan, *slot.next, slot.firstBar + phraseBars(slot)));
    melody.quietEndSteps = slot.phrase->ending == Ending::Drop ? int(kDropBeats * kStepsPerBeat) : 0;
    // The phrase's own seed: its place in the track, its melody and the track's key.
    melody.seed = unsigned(slot.firstBar) * 7919u + unsigned(slot.phrase->motif) * 131u + unsigned(slot.plan->keyRoot);
    for (NoteEvent note : composeLeadPhrase(melody)) {
        note.velocity *= slot.plan->style.lead;
        note.patch = slot.plan->style.leadPatch;
        score.events.push_back(note);
    }
}

// A Drop ending: nothing starts in the phrase's last two beats and whatever is held lets go
// before them, so only the echoes are left before the next downbeat.
void cutForDrop(std::vector<NoteEvent>& events, double endBeat) {
    const double silentFrom = endBeat - kDropBeats;
    events.erase(std::remove_if(events.begin(), events.end(),
                                [silentFrom](const NoteEvent& event) { return event.beat >= silentFrom; }),
                 events.end());
    for (NoteEvent& event : events) {
        event.beats = std::min(event.beats, silentFrom - event.beat);
    }
}

void writePhrase(MusicScore& score, const PhraseSlot& slot) {
    MusicScore phrase;
    for (int barInPhrase = 0; barInPhrase < phraseBars(slot); ++barInPhrase) {
        const int bar = slot.firstBar + barInPhrase;
        writeDrums(phrase, slot, bar, barInPhrase);
        writeCalmShaker(phrase, slot, bar);
        writeBass(phrase, slot, bar, barInPhrase);
        writeArp(phrase, slot, bar, barInPhrase);
        writePad(phrase, slot, bar, barInPhrase);
    }
    writeTransitions(phrase, slot);
    // A phrase longer than the melody turns around in its extra bars, with or without a melody.
    if (slot.phrase->lead || phraseBars(slot) > kMelodyBars) {
        writeLead(phrase, slot);
    }
    if (slot.phrase->ending == Ending::Drop) {
        cutForDrop(phrase.events, double((slot.firstBar + phraseBars(slot)) * kBeatsPerBar));
    }
    score.events.insert(score.events.end(), phrase.events.begin(), phrase.events.end());
}

// The plans below are written as rows that name every field they set, so that two values
// swapped in a row cannot pass unseen; a field a row leaves out keeps its default.
template <typename Row, typename Field> Row& withField(Row& row, Field& field, Field value) {
    field = value;
    return row;
}

struct PhraseRow {
    PhrasePlan plan;
    PhraseRow& progression(int index) { return withField(*this, plan.progression, index); }
    PhraseRow& energy(int level) { return withField(*this, plan.energy, level); }
    PhraseRow& lead() { return withField(*this, plan.lead, true); }
    PhraseRow& motif(int index) { return withField(*this, plan.motif, index); }
    PhraseRow& barsPerChord(int bars) { return withField(*this, plan.barsPerChord, bars); }
    PhraseRow& arpPattern(int index) { return withField(*this, plan.arpPattern, index); }
    PhraseRow& breakdown(int bars, Breakdown kind = Breakdown::Beat) {
        plan.breakdown = kind;
        return withField(*this, plan.breakdownBars, bars);
    }
    PhraseRow& ending(Ending kind) { return withField(*this, plan.ending, kind); }
    PhraseRow& crash() { return withField(*this, plan.crash, true); }
    operator PhrasePlan() const { return plan; }
};

struct StyleRow {
    TrackStyle style;
    StyleRow& groove(int index) { return withField(*this, style.groove, index); }
    StyleRow& kit(int index) { return withField(*this, style.kit, index); }
    StyleRow& bassPatch(int index) { return withField(*this, style.bassPatch, index); }
    StyleRow& arpPatch(int index) { return withField(*this, style.arpPatch, index); }
    StyleRow& leadPatch(int index) { return withField(*this, style.leadPatch, index); }
    StyleRow& bassLow(int note) { return withField(*this, style.bassLow, note); }
    StyleRow& arpStride(int steps) { return withField(*this, style.arpStride, steps); }
    StyleRow& drums(float level) { return withField(*this, style.drums, level); }
    StyleRow& cymbals(float level) { return withField(*this, style.cymbals, level); }
    StyleRow& bass(float level) { return withField(*this, style.bass, level); }
    StyleRow& arp(float level) { return withField(*this, style.arp, level); }
    StyleRow& pad(float level) { return withField(*this, style.pad, level); }
    StyleRow& lead(float level) { return withField(*this, style.lead, level); }
    operator TrackStyle() const { return style; }
};

struct TrackRow {
    TrackPlan plan;
    TrackRow& beatsPerMinute(double tempo) { return withField(*this, plan.beatsPerMinute, tempo); }
    TrackRow& barsPerPhrase(int bars) { return withField(*this, plan.barsPerPhrase, bars); }
    TrackRow& keyRoot(int note) { return withField(*this, plan.keyRoot, note); }
    operator TrackPlan() const { return plan; }
};

PhraseRow phrase() { return PhraseRow{}; }
StyleRow trackStyle() { return StyleRow{}; }
TrackRow track(const std::string& fileName) {
    TrackRow row;
    row.plan.fileName = fileName;
    return row;
}

constexpr Ending kRiser = Ending::Riser;
constexpr Ending kFill = Ending::Fill;
constexpr Ending kSwell = Ending::Swell;
constexpr Ending kDrop = Ending::Drop;
constexpr Breakdown kBare = Breakdown::Bare;

// Keys: A minor (57) and E minor (52, 64) hold E G A C D, the notes of the pickup chimes and
// fanfares, so those always sound in key over the music. The Endless tracks play 16 x (bars per
// phrase) beats a minute, so every phrase lasts 15 s.
std::vector<TrackPlan> buildPlans() {
    std::vector<TrackPlan> plans(7);
    // Menus: calm pad and arpeggio, a soft melody in the middle.
    plans[0] = track("track_00").beatsPerMinute(128.0).barsPerPhrase(8).keyRoot(57);
    plans[0].style = trackStyle().groove(6).kit(0).bassPatch(0).arpPatch(0).leadPatch(0).bassLow(33).arpStride(1);
    plans[0].phrases = {
        phrase().progression(0).energy(0).motif(0),
        phrase().progression(2).energy(0).lead().motif(0).arpPattern(3),
        phrase().progression(1).energy(0).lead().motif(1).arpPattern(1),
        phrase().progression(6).energy(0).motif(1),
    };
    // Waves 1-10, 11-20 and 21-30: loops that build and fall back, each a step more intense.
    // House at 120: four on the floor, pulse arpeggio, the classic saw lead.
    plans[1] = track("track_01").beatsPerMinute(120.0).barsPerPhrase(8).keyRoot(57);
    plans[1].style = trackStyle().groove(0).kit(0).bassPatch(0).arpPatch(0).leadPatch(0).bassLow(33).arpStride(2)
                          .drums(1.0f).cymbals(1.3f).bass(0.7f).arp(1.2f).pad(0.9f).lead(1.0f);
    plans[1].phrases = {
        phrase().progression(0).energy(1).motif(0).ending(kSwell),
        phrase().progression(3).energy(2).lead().motif(2).arpPattern(1).ending(kFill).crash(),
        phrase().progression(1).energy(3).lead().motif(3).arpPattern(1).ending(kRiser),
        phrase().progression(5).energy(2).lead().motif(2).arpPattern(2).breakdown(4).ending(kSwell).crash(),
        phrase().progression(2).energy(3).lead().motif(0).barsPerChord(1).arpPattern(3).ending(kDrop),
        phrase().progression(0).energy(3).lead().motif(4).arpPattern(2).crash(),
    };
    // Half time at 136: a deep kit, an organ bass, a mallet arpeggio and a breathy lead.
    plans[2] = track("track_02").beatsPerMinute(136.0).barsPerPhrase(8).keyRoot(52);
    plans[2].style = trackStyle().groove(1).kit(2).bassPatch(1).arpPatch(1).leadPatch(2).bassLow(35).arpStride(2)
                          .drums(1.0f).cymbals(0.8f).bass(0.6f).arp(1.4f).pad(1.2f).lead(1.1f);
    plans[2].phrases = {
        phrase().progression(1).energy(2).motif(0).arpPattern(1).ending(kFill),
        phrase().progression(4).energy(3).lead().motif(5).arpPattern(3).ending(kSwell).crash(),
        phrase().progression(0).energy(3).lead().motif(1).ending(kRiser),
        phrase().progression(3).energy(4).lead().motif(5).barsPerChord(1).arpPattern(2).ending(kDrop).crash(),
        phrase().progression(6).energy(2).lead().motif(0).arpPattern(4).breakdown(4).ending(kRiser),
        phrase().progression(1).energy(4).lead().motif(6).arpPattern(3).ending(kFill).crash(),
        phrase().progression(4).energy(4).lead().motif(1).barsPerChord(1).arpPattern(2),
    };
    // Drum and bass at 174: breaks kit, rolling reese, square arpeggio, the electric-piano bell.
    plans[3] = track("track_03").beatsPerMinute(174.0).barsPerPhrase(8).keyRoot(57);
    plans[3].style = trackStyle().groove(2).kit(4).bassPatch(2).arpPatch(2).leadPatch(1).bassLow(33).arpStride(1)
                          .drums(1.0f).cymbals(0.9f).bass(1.5f).arp(0.9f).pad(1.6f).lead(1.6f);
    plans[3].phrases = {
        phrase().progression(3).energy(3).motif(0).arpPattern(2).ending(kRiser),
        phrase().progression(0).energy(4).lead().motif(7).ending(kFill).crash(),
        phrase().progression(5).energy(4).lead().motif(3).arpPattern(1).ending(kSwell),
        phrase().progression(3).energy(5).lead().motif(7).barsPerChord(1).arpPattern(3).ending(kFill).crash(),
        phrase().progression(2).energy(3).lead().motif(8).arpPattern(4).breakdown(4).ending(kRiser),
        phrase().progression(6).energy(5).lead().motif(8).arpPattern(2).ending(kDrop).crash(),
        phrase().progression(0).energy(4).lead().motif(3).ending(kSwell),
        phrase().progression(7).energy(5).lead().motif(9).barsPerChord(1).arpPattern(1).crash(),
    };
    // Endless: 120 s of eight phrases, each track opening on full drums, one breakdown each.
    // Afro tech at 128: dry electro kit, acid bass, congas, a chip square lead.
    plans[4] = track("track_04").beatsPerMinute(128.0).barsPerPhrase(8).keyRoot(52);
    plans[4].style = trackStyle().groove(3).kit(3).bassPatch(3).arpPatch(1).leadPatch(3).bassLow(31).arpStride(2)
                          .drums(1.1f).cymbals(0.7f).bass(0.8f).arp(1.0f).pad(0.9f).lead(0.9f);
    plans[4].phrases = {
        phrase().progression(0).energy(4).lead().motif(1).ending(kFill).crash(),
        phrase().progression(1).energy(4).lead().motif(4).arpPattern(1).ending(kSwell),
        phrase().progression(3).energy(5).lead().motif(6).arpPattern(2).ending(kDrop).crash(),
        phrase().progression(5).energy(3).lead().motif(0).barsPerChord(1).arpPattern(3).breakdown(4).ending(kRiser),
        phrase().progression(6).energy(5).lead().motif(2).arpPattern(4).ending(kFill).crash(),
        phrase().progression(2).energy(4).lead().motif(8).arpPattern(1).ending(kSwell),
        phrase().progression(4).energy(5).lead().motif(5).barsPerChord(1).ending(kFill).crash(),
        phrase().progression(3).energy(4).motif(9).arpPattern(2),
    };
    // Clave breaks at 144 (nine bars a phrase): woodblocks, punchy bass, supersaw lead.
    plans[5] = track("track_05").beatsPerMinute(144.0).barsPerPhrase(9).keyRoot(57);
    plans[5].style = trackStyle().groove(4).kit(1).bassPatch(4).arpPatch(2).leadPatch(4).bassLow(33).arpStride(1)
                          .drums(1.1f).cymbals(1.5f).bass(1.5f).arp(0.9f).pad(1.6f).lead(1.3f);
    plans[5].phrases = {
        phrase().progression(3).energy(6).lead().motif(4).arpPattern(3).ending(kSwell).crash(),
        phrase().progression(0).energy(5).lead().motif(1).arpPattern(2).ending(kFill),
        phrase().progression(7).energy(5).lead().motif(3).arpPattern(4).ending(kDrop).crash(),
        phrase().progression(1).energy(4).lead().motif(0).barsPerChord(1).arpPattern(1).breakdown(4).ending(kRiser),
        phrase().progression(6).energy(6).lead().motif(7).ending(kDrop).crash(),
        phrase().progression(5).energy(5).lead().motif(2).barsPerChord(1).arpPattern(3).ending(kFill),
        phrase().progression(3).energy(6).lead().motif(5).arpPattern(2).ending(kSwell).crash(),
        phrase().progression(0).energy(5).motif(6).barsPerChord(1).arpPattern(4),
    };
    // Hard four at 160 (ten bars a phrase): distorted kit, sixteenth acid bass, a screaming lead.
    plans[6] = track("track_06").beatsPerMinute(160.0).barsPerPhrase(10).keyRoot(64);
    plans[6].style = trackStyle().groove(5).kit(5).bassPatch(5).arpPatch(2).leadPatch(5).bassLow(38).arpStride(1)
                          .drums(1.1f).cymbals(1.9f).bass(0.85f).arp(1.3f).pad(1.0f).lead(1.2f);
    plans[6].phrases = {
        phrase().progression(1).energy(6).lead().motif(6).arpPattern(1).ending(kFill).crash(),
        phrase().progression(3).energy(5).lead().motif(9).ending(kRiser),
        phrase().progression(4).energy(6).lead().motif(4).arpPattern(2).ending(kSwell).crash(),
        phrase().progression(0).energy(5).lead().motif(8).barsPerChord(1).arpPattern(3).breakdown(8, kBare)
            .ending(kRiser),
        phrase().progression(7).energy(6).lead().motif(0).arpPattern(4).ending(kFill).crash(),
        phrase().progression(6).energy(6).lead().motif(2).arpPattern(1).ending(kRiser),
        phrase().progression(3).energy(6).lead().motif(7).barsPerChord(1).ending(kSwell).crash(),
        phrase().progression(5).energy(5).motif(3).arpPattern(3),
    };
    return plans;
}

} // namespace

const std::vector<TrackPlan>& musicTrackPlans() {
    static const std::vector<TrackPlan> plans = buildPlans();
    return plans;
}

int trackBars(const TrackPlan& plan) { return int(plan.phrases.size()) * plan.barsPerPhrase; }

double secondsPerBeat(double beatsPerMinute) { return 60.0 / beatsPerMinute; }

MusicScore composeTrack(const TrackPlan& plan) {
    MusicScore score;
    score.bars = trackBars(plan);
    score.beatsPerMinute = plan.beatsPerMinute;
    const int phraseCount = int(plan.phrases.size());
    for (int index = 0; index < phraseCount; ++index) {
        PhraseSlot slot;
        slot.plan = &plan;
        slot.phrase = &plan.phrases[std::size_t(index)];
        slot.next = &plan.phrases[std::size_t((index + 1) % phraseCount)];
        slot.firstBar = index * plan.barsPerPhrase;
        writePhrase(score, slot);
    }
    return score;
}
