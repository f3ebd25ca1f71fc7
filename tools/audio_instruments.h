// The band: drum and synth voices that render one note event each.
#pragma once

#include "tools/audio_score.h"
#include "tools/audio_synth.h"

// True for the instruments that play a left and a right voice (detuned, out of phase).
bool isStereoInstrument(Instrument instrument);
// Renders the note into out[0 .. room), out[0] being its start; adds to what is there. The note
// holds for its beats at `secondsPerBeat`. `side` (0 left, 1 right) picks one of the two voices
// of a stereo instrument; the others are mono and ignore it.
void renderNote(const NoteEvent& note, int side, double secondsPerBeat, float* out, int room);
