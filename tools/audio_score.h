// The music as notes: track plans (tempo, key, phrases, intensity) and the composer that turns a
// plan into timed note events for the instruments.
#pragma once

#include <string>
#include <vector>

constexpr int kBeatsPerBar = 4;
constexpr int kStepsPerBeat = 4; // sixteenth notes
constexpr int kStepsPerBar = kBeatsPerBar * kStepsPerBeat;
// A lead melody: a two-bar motif, its answer, its return and a cadence.
constexpr int kMelodyBars = 8;
// The Endless tracks change phrase every 15 seconds: at a tempo of 16 x (bars per phrase).
constexpr double kEndlessPhraseSeconds = 15.0;

enum class Instrument {
    Kick, Snare, Clap, Tom, Perc, ClosedHat, OpenHat, Shaker, Crash, Riser, Swell, Bass, Arp, Pad, Lead, Count
};

struct NoteEvent {
    Instrument instrument = Instrument::Kick;
    double beat = 0.0;   // start, in beats from the start of the track
    double beats = 0.25; // held length in beats
    float note = 60.0f;  // MIDI note; toms and percussion take it as their tuning, other drums ignore it
    float velocity = 1.0f;
    float brightness = 0.5f; // 0 dark .. 1 bright: filter opening of synths
    int patch = 0;           // which sound of the instrument: drum kit, percussion, bass, arpeggio or lead patch
};

// How a phrase hands over to the next one.
enum class Ending {
    None,   // the groove just rolls on
    Riser,  // a noise sweep over the last two bars
    Fill,   // toms or a snare roll over the last half bar
    Swell,  // a reversed cymbal over the last bar
    Drop,   // everything stops for the last two beats
};

// What a breakdown leaves out.
enum class Breakdown {
    Beat, // kick, bass and backbeat: hats, percussion and arpeggio play on softly
    Bare, // everything but the pad and the lead
};

// One phrase of a track.
struct PhrasePlan {
    int progression = 0;  // index into the progression table
    int energy = 0;       // 0 calm (pad, arpeggio) .. 6 full drums, rolling bass, doubled lead
    bool lead = false;    // the lead plays a melody in this phrase
    int barsPerChord = 2; // 2: four chords per eight bars, 1: the progression twice
    int arpPattern = 0;   // which arpeggio figure
    int motif = 0;        // which melody (rhythm and contour) the lead develops
    int breakdownBars = 0; // the phrase opens with this many bars of breakdown
    Ending ending = Ending::None;
    bool crash = false;    // a crash marks the phrase's downbeat
    Breakdown breakdown = Breakdown::Beat;
};

// What makes a track its own: drum kit and groove, bass figure and register, arpeggio and lead
// sounds, and how loud each part sits.
struct TrackStyle {
    int groove = 0;    // index into the groove table: drum rhythms, bass figure, fill
    int kit = 0;       // drum sounds
    int bassPatch = 0;
    int arpPatch = 0;
    int leadPatch = 0;
    int bassLow = 33;  // MIDI note: bass roots sit in [bassLow, bassLow + 12), never under E1 (28)
    int arpStride = 1; // 1: sixteenths, 2: eighths
    float drums = 1.0f; // velocity scales of the parts
    float cymbals = 1.0f; // hats, shaker and crash, on top of drums
    float bass = 1.0f;
    float arp = 1.0f;
    float pad = 1.0f;
    float lead = 1.0f;
};

// The lowest bass note any track may play: E1, 41.2 Hz.
constexpr int kLowestBassNote = 28;

struct TrackPlan {
    std::string fileName; // without ".ogg"
    double beatsPerMinute = 128.0;
    int barsPerPhrase = 8;
    int keyRoot = 57; // MIDI note of the natural minor key's tonic, around the middle octave
    TrackStyle style;
    std::vector<PhrasePlan> phrases;
};

struct MusicScore {
    int bars = 0;
    double beatsPerMinute = 128.0;
    std::vector<NoteEvent> events;
};

// The seven tracks, "track_00" (menus) to "track_06" (last Endless track).
const std::vector<TrackPlan>& musicTrackPlans();
int trackBars(const TrackPlan& plan);
double secondsPerBeat(double beatsPerMinute);
// Writes out the plan's notes; the same plan always gives the same score.
MusicScore composeTrack(const TrackPlan& plan);
