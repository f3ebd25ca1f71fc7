// The spacing of identical sound starts on the mixer's clock: one file never starts twice within
// 30 ms of output time, so its copies never add up in phase or beat against each other.
//
// The rule, for a start of a file asked for at mixer time `now` (the output time its first sample
// would play at), against the latest start of the same file:
// - none, or the latest is 30 ms or more before now: start it now;
// - the latest is not heard yet (it plays from this very output sample, or it is held for later):
//   merge into it, raising its gain to the power sum of both, at most +3 dB over the gain it was
//   asked at in all; once at that cap, further starts are dropped;
// - the latest is already playing, less than 30 ms ago: hold this one until 30 ms after it. A
//   mixer that starts sounds on its update boundaries gets there within 30 ms of the request; a
//   held start that misses its time (a hitch) is dropped, never played later.
// A started sound is timed from where the mixer really put it: a start that reaches the mixer just
// after an update began plays from the next one.
// Different files are different sounds and never meet here. The rule is pure: the engine feeds it
// OpenAL Soft's device clock (or the wall clock), and a model of the mix can feed it its own.
#pragma once

#include <map>
#include <set>

// Identical starts closer than this add up coherently or beat against each other.
constexpr double kSoundStartSpacing = 0.030;
// A start merged into another raises its gain by this factor at most, in all (+3 dB).
constexpr float kMostMergedGainRaise = 1.41253754f;

// The latest start of one file, on the mixer's clock in seconds.
struct SoundStart {
    unsigned int source = 0;
    double askedAt = 0.0;     // when it was asked for
    double playsFrom = 0.0;   // playing: the output time of its first sample
    double mayStartAt = 0.0;  // held: the earliest output time it may start at
    float firstGain = 0.0f;   // the gain it was asked at
    float gain = 0.0f;        // raised by the starts merged into it
    bool held = false;        // waiting for its time, not playing yet
};

enum class StartChoice {
    Start,   // play it now
    Merge,   // play it within the start not heard yet (`source`), raised to `gain`
    Hold,    // wait until the mixer's clock reaches `mayStartAt`
    Drop,    // never play it: the merged gain is at its cap, or a held start missed its time
};

struct StartDecision {
    StartChoice choice = StartChoice::Start;
    double mayStartAt = 0.0;  // Hold: the earliest time it may start
    unsigned int source = 0;  // Merge: the start it joins
    float gain = 0.0f;        // Merge: that start's raised gain
};

// A start of a file asked for at `now` with `gain`, against the latest start of the same file
// (null when none is known).
StartDecision decideSoundStart(const SoundStart* latest, float gain, double now);
// A held start asked again at `now`: start, go on holding, or drop it once it would be more than
// the spacing later than asked.
StartDecision decideHeldStart(const SoundStart& held, double now);

// The latest start of every file, keyed by its OpenAL buffer, with each decision noted in it.
class SoundStartLog {
public:
    // Decides a new start of `source` playing `buffer` and notes it.
    StartDecision ask(unsigned int buffer, unsigned int source, float gain, double now);
    // Decides a held source's start again and notes it; call only when holds(source).
    StartDecision askHeld(unsigned int source, double now);
    // A source just started plays from `playsFrom`, as the mixer tells once it has it: the time
    // noted when it was asked may be an update early.
    void notePlaysFrom(unsigned int source, double playsFrom);
    bool holds(unsigned int source) const;
    // A deleted source is no start to merge into.
    void forgetSource(unsigned int source);
    void clear();
    // The latest start of a buffer, null when none.
    const SoundStart* latest(unsigned int buffer) const;

private:
    std::map<unsigned int, SoundStart> latest_;
    // Held sources another start took the place of, having missed their time: dropped when asked.
    std::set<unsigned int> overtaken_;
};
