// The band: drum and synth voices that render one note event each.
#pragma once

#include "tools/audio_score.h"
#include "tools/audio_synth.h"

constexpr double kSamplesPerBeat = kAudioSampleRate * 60.0 / kMusicBeatsPerMinute;

// Renders the note into out[0 .. room), out[0] being its start; adds to what is there.
// `side` (0 left, 1 right) picks one of the two detuned voice sets of the stereo pad; the
// other instruments are mono and ignore it.
void renderNote(const NoteEvent& note, int side, float* out, int room);
