// The lead's melodies: an eight-bar phrase of a two-bar motif, its answer, its return and a
// cadence, fitted to the chords underneath, and a turnaround in a longer phrase's extra bars.
#include "tools/audio_melody.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct RhythmNote {
    int step;   // sixteenths from the start of the two bars
    int length; // sixteenths
};

using Rhythm = std::vector<RhythmNote>;

constexpr int kStepsPerSection = 2 * kStepsPerBar;
constexpr int kLowestDegree = -3;
constexpr int kHighestDegree = 9;
// The melody's four two-bar sections are followed by the turnaround's.
constexpr int kTurnaroundSection = kMelodyBars / 2;
constexpr int kPickupNotes = 6;

const std::vector<Rhythm>& motifRhythms() {
    static const std::vector<Rhythm> rhythms = {
        {{0, 3}, {3, 3}, {6, 2}, {8, 4}, {12, 2}, {14, 2}, {16, 6}, {24, 2}, {26, 2}, {28, 4}},
        {{0, 2}, {2, 2}, {4, 4}, {10, 2}, {12, 4}, {16, 3}, {19, 3}, {22, 2}, {24, 8}},
        {{0, 4}, {4, 2}, {6, 2}, {8, 6}, {14, 2}, {16, 2}, {18, 2}, {20, 4}, {24, 4}, {28, 4}},
        {{0, 6}, {6, 2}, {8, 2}, {10, 6}, {16, 3}, {19, 3}, {22, 4}, {26, 6}},
        {{2, 2}, {4, 2}, {6, 4}, {10, 2}, {12, 4}, {18, 2}, {20, 2}, {22, 2}, {24, 6}, {30, 2}},
    };
    return rhythms;
}

// Slower motifs for calm phrases.
const std::vector<Rhythm>& calmRhythms() {
    static const std::vector<Rhythm> rhythms = {
        {{0, 8}, {8, 4}, {12, 4}, {16, 12}, {28, 4}},
        {{0, 6}, {6, 6}, {12, 4}, {16, 8}, {24, 8}},
    };
    return rhythms;
}

// A closing figure: its rhythm and its line in degrees above the resting note it ends on.
struct Cadence {
    Rhythm rhythm;
    std::vector<int> line;
};

const std::vector<Cadence>& cadences() {
    static const std::vector<Cadence> figures = {
        {{{0, 3}, {3, 3}, {6, 2}, {8, 8}, {16, 14}}, {4, 3, 2, 1, 0}},
        {{{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 4}, {12, 4}, {16, 14}}, {2, 3, 2, 1, 2, 1, 0}},
        {{{0, 4}, {4, 4}, {8, 4}, {12, 4}, {16, 12}}, {4, 2, 3, 1, 0}},
        {{{0, 2}, {2, 4}, {6, 2}, {8, 6}, {14, 2}, {16, 14}}, {-1, 0, 2, 1, -1, 0}},
    };
    return figures;
}

// Melodic shapes in scale degrees relative to the motif's first note; a motif uses as many
// leading entries as its rhythm has notes.
constexpr int kContourLength = 10;
constexpr int kContours[][kContourLength] = {
    {0, 1, 2, 1, 0, -1, 0, 2, 1, 0},
    {0, 2, 4, 3, 2, 1, 2, 0, -1, 0},
    {4, 3, 2, 0, 1, 2, 3, 4, 2, 1},
    {0, -1, 0, 2, 4, 5, 4, 2, 3, 1},
    {2, 2, 1, 0, 1, 3, 2, 1, 0, -1},
    {0, 4, 3, 2, 3, 1, 0, 1, 2, 4},
    {0, 0, 2, 4, 2, 1, 2, 3, 2, 0},
};
constexpr int kContourCount = int(sizeof(kContours) / sizeof(kContours[0]));

const Rhythm& pick(const std::vector<Rhythm>& rhythms, int index) {
    return rhythms[std::size_t(index) % rhythms.size()];
}

std::vector<int> contourFor(int motif, std::size_t count) {
    const int* shape = kContours[(motif * 3 + motif / 5) % kContourCount];
    std::vector<int> contour(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        contour[i] = shape[i % kContourLength];
    }
    return contour;
}

// The answer keeps the motif's start and turns its second half around.
std::vector<int> answerFor(const std::vector<int>& contour, int motif) {
    std::vector<int> answer = contour;
    for (std::size_t i = answer.size() / 2; i < answer.size(); ++i) {
        answer[i] = 2 - answer[i] / 2 + int((i + std::size_t(motif)) % 3) - 1;
    }
    return answer;
}

bool inLeadRange(int degree) { return degree >= kLowestDegree && degree <= kHighestDegree; }

// The chord tone nearest the degree within the lead's range, looking first the preferred way.
int nearestChordDegree(const Chord& chord, int degree, int preferDirection) {
    for (int distance = 0; distance < 4; ++distance) {
        const int first = degree + (preferDirection >= 0 ? distance : -distance);
        const int second = degree - (preferDirection >= 0 ? distance : -distance);
        if (isChordDegree(chord, first) && inLeadRange(first)) {
            return first;
        }
        if (isChordDegree(chord, second) && inLeadRange(second)) {
            return second;
        }
    }
    return degree;
}

// The next chord tone above (direction 1) or below (-1) the degree.
int nextChordDegree(const Chord& chord, int degree, int direction) {
    do {
        degree += direction;
    } while (!isChordDegree(chord, degree));
    return degree;
}

// A line hung on `anchor` (a chord tone) that would leave the lead's range moves as a whole,
// the anchor stepping by chord tones, instead of piling up on the edge.
int fittedAnchor(const Chord& chord, int anchor, const std::vector<int>& line) {
    const auto [low, high] = std::minmax_element(line.begin(), line.end());
    while (anchor + *high > kHighestDegree) {
        anchor = nextChordDegree(chord, anchor, -1);
    }
    while (anchor + *low < kLowestDegree) {
        anchor = nextChordDegree(chord, anchor, 1);
    }
    return anchor;
}

// The resting note of a cadence in the octave where the whole line fits the lead's range.
int fittedRest(int rest, const std::vector<int>& line) {
    const auto [low, high] = std::minmax_element(line.begin(), line.end());
    if (rest + *high > kHighestDegree) {
        return rest - 7;
    }
    return rest + *low < kLowestDegree ? rest + 7 : rest;
}

bool isStrong(const RhythmNote& note) { return note.step % 8 == 0 || note.length >= 4; }

class LeadWriter {
public:
    explicit LeadWriter(const MelodyContext& context) : context_(context) {}

    // Bars past the melody hold its last chord.
    const Chord& chordAt(int section, const RhythmNote& note) const {
        return context_.chords[std::min(section * 2 + note.step / kStepsPerBar, kMelodyBars - 1)];
    }

    // One two-bar section: the contour hung on an anchor, strong notes moved onto chord tones.
    void writeSection(int section, const Rhythm& rhythm, const std::vector<int>& contour, int anchor) {
        anchor = fittedAnchor(chordAt(section, rhythm.front()), anchor, contour);
        for (std::size_t i = 0; i < rhythm.size(); ++i) {
            int degree = anchor + contour[i];
            const Chord& chord = chordAt(section, rhythm[i]);
            if (isStrong(rhythm[i])) {
                degree = chordToneFor(chord, degree, degree - previous_);
            }
            emit(section, rhythm[i], degree);
        }
    }

    // The closing section falls onto a resting tone: the tonic when the last chord holds it,
    // else the chord tone nearest the line.
    void writeCadence(int section, const Cadence& cadence) {
        const Chord& finalChord = chordAt(section, cadence.rhythm.back());
        const int tonic = previous_ > 3 ? 7 : 0;
        const int rest = fittedRest(isChordDegree(finalChord, 0) ? tonic : nearestChordDegree(finalChord, previous_, 0),
                                    cadence.line);
        for (std::size_t i = 0; i < cadence.rhythm.size(); ++i) {
            const RhythmNote& note = cadence.rhythm[i];
            const Chord& chord = chordAt(section, note);
            int degree = rest + cadence.line[i];
            if (isStrong(note) && i + 1 < cadence.rhythm.size()) {
                degree = chordToneFor(chord, degree, rest - degree);
            }
            emit(section, note, degree);
        }
    }

    // The bars past the melody turn around into the next phrase: the motif's opening bar comes
    // back, then a scale run in eighths climbs or falls to a step from the chord tone the next
    // phrase opens on, ending where the phrase falls quiet.
    void writeTurnaround(const Rhythm& motif, const std::vector<int>& contour) {
        const int bars = context_.turnaroundBars;
        if (bars <= 0) {
            return;
        }
        if (bars >= 2) {
            Rhythm head;
            for (const RhythmNote& note : motif) {
                if (note.step + note.length <= kStepsPerBar) {
                    head.push_back(note);
                }
            }
            if (!head.empty()) {
                writeSection(kTurnaroundSection, head, contour, anchorFor(kTurnaroundSection));
            }
        }
        const int lastBarStep = (bars - 1) * kStepsPerBar;
        const int endStep = bars * kStepsPerBar - context_.quietEndSteps;
        const int count = std::min(kPickupNotes, (endStep - lastBarStep) / 2);
        // The next phrase's melody opens around this chord tone.
        const int target = nearestChordDegree(context_.nextChord, 4, 0);
        // Climbing starts under the target, falling over it: the way that starts nearer the last
        // note, unless it would leave the range.
        const bool climbFits = target - count >= kLowestDegree;
        const bool fallFits = target + count <= kHighestDegree;
        const bool climbNearer = std::abs(target - count - previous_) <= std::abs(target + count - previous_);
        const int direction = climbFits && (climbNearer || !fallFits) ? 1 : -1;
        for (int i = 0; i < count; ++i) {
            emit(kTurnaroundSection, RhythmNote{endStep - 2 * (count - i), 2}, target - direction * (count - i));
        }
    }

    int anchorFor(int section) const {
        // The chord tone closest to the last note keeps the line smooth across chord changes.
        const int around = std::clamp(previous_, 0, 5);
        return nearestChordDegree(chordAt(section, RhythmNote{0, 0}), around, 0);
    }

    std::vector<NoteEvent> notes;

private:
    // A strong note moves onto the chord tone nearest its degree, looking first the preferred
    // way; when that would strike the last note a third time running, onto the nearest other one.
    int chordToneFor(const Chord& chord, int degree, int preferDirection) const {
        const int tone = nearestChordDegree(chord, degree, preferDirection);
        if (tone != previous_ || repeats_ < 2) {
            return tone;
        }
        const int below = nextChordDegree(chord, tone, -1);
        const int above = nextChordDegree(chord, tone, 1);
        if (!inLeadRange(below) || !inLeadRange(above)) {
            return inLeadRange(below) ? below : above;
        }
        const int belowDistance = degree - below;
        const int aboveDistance = above - degree;
        if (belowDistance != aboveDistance) {
            return belowDistance < aboveDistance ? below : above;
        }
        return preferDirection >= 0 ? above : below;
    }

    void emit(int section, const RhythmNote& rhythm, int degree) {
        const int midi = context_.keyRoot + 12 + scaleSemitones(degree);
        NoteEvent note;
        note.instrument = Instrument::Lead;
        const int step = section * kStepsPerSection + rhythm.step;
        note.beat = double(context_.firstBar * kBeatsPerBar) + double(step) / kStepsPerBeat;
        note.beats = double(rhythm.length) / kStepsPerBeat * 0.9;
        note.note = float(midi);
        note.velocity = isStrong(rhythm) ? 0.95f : 0.8f;
        note.brightness = std::min(0.35f + 0.08f * float(context_.energy), 0.9f);
        notes.push_back(note);
        if (context_.energy >= 5) {
            NoteEvent octave = note;
            octave.note += 12.0f;
            octave.velocity *= 0.4f;
            notes.push_back(octave);
        }
        repeats_ = degree == previous_ ? repeats_ + 1 : 1;
        previous_ = degree;
    }

    const MelodyContext& context_;
    int previous_ = 4;
    int repeats_ = 0; // how many times running previous_ has sounded
};

} // namespace

std::vector<NoteEvent> composeLeadPhrase(const MelodyContext& context) {
    const int motifIndex = std::max(context.motif, 0);
    const Rhythm& motif = pick(context.energy == 0 ? calmRhythms() : motifRhythms(), motifIndex);
    const Cadence& cadence = cadences()[std::size_t(motifIndex / 2) % cadences().size()];
    const std::vector<int> contour = contourFor(motifIndex, motif.size());
    const std::vector<int> answer = answerFor(contour, motifIndex);
    LeadWriter writer(context);
    if (context.melody) {
        writer.writeSection(0, motif, contour, writer.anchorFor(0));
        writer.writeSection(1, motif, answer, writer.anchorFor(1));
        writer.writeSection(2, motif, contour, writer.anchorFor(2));
        writer.writeCadence(3, cadence);
    }
    writer.writeTurnaround(motif, contour);
    return writer.notes;
}
