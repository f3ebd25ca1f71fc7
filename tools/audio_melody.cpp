// The lead's melodies: an eight-bar phrase of a two-bar motif, its answer, its return and a
// cadence, fitted to the chords underneath, and a turnaround in a longer phrase's extra bars.
#include "tools/audio_melody.h"

#include "engine/random.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <set>
#include <utility>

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
// A pickup fills at most the last three beats before the next phrase; its first note lies at
// most a fifth from the note before it, and it leaps no more than that inside.
constexpr int kPickupSteps = 12;
constexpr int kPickupEntry = 4;
constexpr int kPickupLeap = 4;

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

// A pickup leads the end of a turnaround into the next phrase.
struct PickupNote {
    RhythmNote rhythm; // steps from the start of the turnaround's section
    int degree;
};
using Pickup = std::vector<PickupNote>;

// The steps of the turnaround's section the pickup fills: [first, end).
struct PickupSpan {
    int first;
    int end;
};

// Where a pickup goes: a step short of the target, travelling towards it, so that the target
// (the note the next phrase opens on) comes as the next step; or onto the target itself when
// the next phrase opens without the lead.
struct PickupGoal {
    int target;
    int direction; // 1 climbing, -1 falling
    bool lands;

    int end() const { return lands ? target : target - direction; }
    PickupGoal fromTheOtherSide() const { return {target, -direction, lands}; }
};

// Where the line stands before the pickup: its last degree and how many times running it sounded.
struct LineEnd {
    int degree;
    int repeats;
};

enum class PickupShape {
    ScaleRun,  // straight on by step
    Dip,       // away from the target and back
    Enclosure, // past the target by a step, then back under it
    Arpeggio,  // the bar's chord, tone by tone
    Sequence,  // one three-note cell, a step nearer each time
};
constexpr PickupShape kPickupShapes[] = {PickupShape::ScaleRun, PickupShape::Dip, PickupShape::Enclosure,
                                         PickupShape::Arpeggio, PickupShape::Sequence};

// Eighths on the degrees, the last ending where the span does.
Pickup eighths(const PickupSpan& span, const std::vector<int>& degrees) {
    Pickup pickup;
    const int count = int(degrees.size());
    for (int i = 0; i < count; ++i) {
        pickup.push_back({RhythmNote{span.end - 2 * (count - i), 2}, degrees[std::size_t(i)]});
    }
    return pickup;
}

// Eighth-note figures as offsets from the pickup's end, along its direction of travel: six
// notes, or four where a drop leaves room for no more (other counts take the six's last notes).
struct Figure {
    PickupShape shape;
    int six[6];
    int four[4];
};
constexpr Figure kFigures[] = {
    {PickupShape::ScaleRun, {-5, -4, -3, -2, -1, 0}, {-3, -2, -1, 0}},
    {PickupShape::Dip, {-1, -2, -3, -2, -1, 0}, {-2, -3, -1, 0}},
    {PickupShape::Enclosure, {-3, -2, -1, 0, 2, 0}, {-2, -1, 2, 0}},
};

std::vector<int> figureDegrees(PickupShape shape, const PickupGoal& goal, int count) {
    const Figure& figure = *std::find_if(std::begin(kFigures), std::end(kFigures),
                                         [shape](const Figure& candidate) { return candidate.shape == shape; });
    std::vector<int> degrees;
    for (int i = 0; i < count; ++i) {
        const int offset = count == 4 ? figure.four[i] : figure.six[std::max(6 - count, 0) + i];
        degrees.push_back(goal.end() + goal.direction * offset);
    }
    return degrees;
}

// The chord's tones leading to the end, the last of them a step or two from it.
std::vector<int> arpeggioDegrees(const PickupGoal& goal, const Chord& chord, int count) {
    std::vector<int> degrees(std::size_t(count), goal.end());
    for (int i = count - 2; i >= 0; --i) {
        degrees[std::size_t(i)] = nextChordDegree(chord, degrees[std::size_t(i) + 1], -goal.direction);
    }
    return degrees;
}

// A cell of sixteenth, sixteenth and eighth climbing (or falling) by step to its last note, each
// cell a step nearer the end than the one before.
Pickup sequencePickup(const PickupGoal& goal, const PickupSpan& span) {
    Pickup pickup;
    const int cells = (span.end - span.first) / 4;
    for (int cell = 0; cell < cells; ++cell) {
        const int step = span.end - 4 * (cells - cell);
        const int top = goal.end() - goal.direction * (cells - 1 - cell);
        pickup.push_back({RhythmNote{step, 1}, top - 2 * goal.direction});
        pickup.push_back({RhythmNote{step + 1, 1}, top - goal.direction});
        pickup.push_back({RhythmNote{step + 2, 2}, top});
    }
    return pickup;
}

// The shape towards the goal as written, strong notes and all.
Pickup shapedPickup(PickupShape shape, const PickupGoal& goal, const PickupSpan& span, const Chord& chord) {
    const int eighthCount = (span.end - span.first) / 2;
    switch (shape) {
    case PickupShape::ScaleRun:
    case PickupShape::Dip:
    case PickupShape::Enclosure: return eighths(span, figureDegrees(shape, goal, eighthCount));
    case PickupShape::Arpeggio: return eighths(span, arpeggioDegrees(goal, chord, eighthCount));
    case PickupShape::Sequence: return sequencePickup(goal, span);
    }
    return {};
}

// The ways the shape's strong notes land on tones of the chord under them: each, from the last,
// moves by the smallest step that takes it there, away from the end first, and carries the notes
// before it along, so that the figure keeps its shape up to it.
void addChordFittedVariants(const Pickup& pickup, int from, const Chord& chord, int direction,
                            std::vector<Pickup>& variants) {
    int strong = from;
    while (strong >= 0 && !isStrong(pickup[std::size_t(strong)].rhythm)) {
        --strong;
    }
    if (strong < 0) {
        variants.push_back(pickup);
        return;
    }
    for (const int shift : {0, -direction, direction, -2 * direction, 2 * direction}) {
        if (!isChordDegree(chord, pickup[std::size_t(strong)].degree + shift)) {
            continue;
        }
        Pickup moved = pickup;
        for (int i = 0; i <= strong; ++i) {
            moved[std::size_t(i)].degree += shift;
        }
        addChordFittedVariants(moved, strong - 1, chord, direction, variants);
        if (shift == 0) {
            return; // already on the chord: nothing to move
        }
    }
}

// A pickup fits when it reaches its goal from where the line is without a wide leap, moves
// over four notes or more, keeps to the lead's range, has its strong notes on the chord and
// strikes no note a third time running.
bool pickupFits(const Pickup& pickup, const PickupGoal& goal, const LineEnd& line, const Chord& chord) {
    std::set<int> pitches;
    for (const PickupNote& note : pickup) {
        pitches.insert(note.degree);
    }
    const bool moves = pitches.size() >= std::min<std::size_t>(4, pickup.size());
    if (pickup.empty() || pickup.back().degree != goal.end() || !moves) {
        return false;
    }
    int previous = line.degree;
    int repeats = line.repeats;
    for (const PickupNote& note : pickup) {
        const int widest = &note == &pickup.front() ? kPickupEntry : kPickupLeap;
        const bool strong = isStrong(note.rhythm);
        repeats = note.degree == previous ? repeats + 1 : 1;
        if (!inLeadRange(note.degree) || std::abs(note.degree - previous) > widest || repeats > 2 ||
            (strong && !isChordDegree(chord, note.degree))) {
            return false;
        }
        previous = note.degree;
    }
    return true;
}

// A line that fits when no shape does: eighths walking from where the line is, each next note
// tried from the nearest to the end outwards, stepping back where the line cannot go on.
bool walkOn(Pickup& pickup, std::size_t index, const PickupGoal& goal, const LineEnd& line, const Chord& chord) {
    if (index == pickup.size()) {
        return pickupFits(pickup, goal, line, chord);
    }
    const int from = index == 0 ? line.degree : pickup[index - 1].degree;
    std::vector<int> next;
    for (int move = -kPickupLeap; move <= kPickupLeap; ++move) {
        next.push_back(from + move);
    }
    std::stable_sort(next.begin(), next.end(), [&goal](int a, int b) {
        return std::abs(a - goal.end()) < std::abs(b - goal.end());
    });
    for (const int degree : next) {
        pickup[index].degree = degree;
        const bool strong = isStrong(pickup[index].rhythm);
        if (inLeadRange(degree) && (!strong || isChordDegree(chord, degree)) &&
            walkOn(pickup, index + 1, goal, line, chord)) {
            return true;
        }
    }
    return false;
}

// One of the shapes that fit, drawn by the phrase's seed; from the other side of the target when
// none fits from this one (a line against the edge of the range or sitting on the target), and
// a free walk when none fits from either.
Pickup choosePickup(const PickupGoal& goal, const PickupSpan& span, const LineEnd& line, const Chord& chord,
                    RandomStream& random) {
    for (const PickupGoal& way : {goal, goal.fromTheOtherSide()}) {
        std::vector<Pickup> fitting;
        for (const PickupShape shape : kPickupShapes) {
            const Pickup pickup = shapedPickup(shape, way, span, chord);
            std::vector<Pickup> variants;
            if (!pickup.empty()) {
                addChordFittedVariants(pickup, int(pickup.size()) - 1, chord, way.direction, variants);
            }
            const auto fits = std::find_if(variants.begin(), variants.end(), [&](const Pickup& variant) {
                return pickupFits(variant, way, line, chord);
            });
            if (fits != variants.end()) {
                fitting.push_back(*fits);
            }
        }
        if (!fitting.empty()) {
            return fitting[std::size_t(randomInt(random, int(fitting.size())))];
        }
    }
    Pickup walk = eighths(span, std::vector<int>(std::size_t((span.end - span.first) / 2), goal.end()));
    if (!walkOn(walk, 0, goal, line, chord)) {
        walk = shapedPickup(PickupShape::ScaleRun, goal, span, chord);
    }
    return walk;
}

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
    // back, then a pickup leads from where the line is into the next phrase, ending where the
    // phrase falls quiet.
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
        const int endStep = bars * kStepsPerBar - context_.quietEndSteps;
        const PickupSpan span{std::max((bars - 1) * kStepsPerBar, endStep - kPickupSteps), endStep};
        RandomStream random{context_.seed};
        const LineEnd line{previous_, repeats_};
        for (const PickupNote& note : choosePickup(pickupGoal(random), span, line, lastChord(), random)) {
            emit(kTurnaroundSection, note.rhythm, note.degree);
        }
    }

    // The pickup heads for the note the next phrase opens on, from the side where the line is.
    PickupGoal pickupGoal(RandomStream& random) const {
        const bool lands = !context_.nextOpening.has_value();
        const int target = lands ? nearestChordDegree(context_.nextChord, 4, 0) : *context_.nextOpening;
        int direction = target > previous_ ? 1 : -1;
        if (target == previous_) {
            direction = randomInt(random, 2) == 0 ? 1 : -1;
        }
        const PickupGoal goal{target, direction, lands};
        return inLeadRange(goal.end()) ? goal : goal.fromTheOtherSide();
    }

    const Chord& lastChord() const { return context_.chords[kMelodyBars - 1]; }

    int anchorFor(int section) const {
        // The chord tone closest to the last note keeps the line smooth across chord changes.
        const int around = std::clamp(previous_, 0, 5);
        return nearestChordDegree(chordAt(section, RhythmNote{0, 0}), around, 0);
    }

    std::vector<NoteEvent> notes;
    std::optional<int> openingDegree; // of the first note written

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
        if (!openingDegree) {
            openingDegree = degree;
        }
        repeats_ = degree == previous_ ? repeats_ + 1 : 1;
        previous_ = degree;
    }

    const MelodyContext& context_;
    int previous_ = 4;
    int repeats_ = 0; // how many times running previous_ has sounded
};

// What a phrase's melody is made of: the motif's rhythm and contour, its answer and the cadence.
struct Material {
    const Rhythm& motif;
    const Cadence& cadence;
    std::vector<int> contour;
    std::vector<int> answer;
};

Material materialFor(const MelodyContext& context) {
    const int motifIndex = std::max(context.motif, 0);
    const Rhythm& motif = pick(context.energy == 0 ? calmRhythms() : motifRhythms(), motifIndex);
    const Cadence& cadence = cadences()[std::size_t(motifIndex / 2) % cadences().size()];
    std::vector<int> contour = contourFor(motifIndex, motif.size());
    std::vector<int> answer = answerFor(contour, motifIndex);
    return {motif, cadence, std::move(contour), std::move(answer)};
}

} // namespace

std::vector<NoteEvent> composeLeadPhrase(const MelodyContext& context) {
    const Material material = materialFor(context);
    LeadWriter writer(context);
    if (context.melody) {
        writer.writeSection(0, material.motif, material.contour, writer.anchorFor(0));
        writer.writeSection(1, material.motif, material.answer, writer.anchorFor(1));
        writer.writeSection(2, material.motif, material.contour, writer.anchorFor(2));
        writer.writeCadence(3, material.cadence);
    }
    writer.writeTurnaround(material.motif, material.contour);
    return writer.notes;
}

std::optional<int> leadOpeningDegree(const MelodyContext& context) {
    if (!context.melody) {
        return std::nullopt;
    }
    const Material material = materialFor(context);
    LeadWriter writer(context);
    writer.writeSection(0, material.motif, material.contour, writer.anchorFor(0));
    return writer.openingDegree;
}
