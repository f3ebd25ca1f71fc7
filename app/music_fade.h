// The music cross-fade: the track each state wants, faded out before a switch and in after it.
#pragma once

extern float gMusicFade;   // 0 to 1

constexpr float kMusicFadeRate = 4.0f / 3.0f;   // level per second
constexpr float kPausedMusicLevel = 0.3f;

// The track the current state wants; 0 for none.
unsigned int wantedMusicTrack();
// The fade level after dt seconds toward target, never passing it.
float stepMusicFade(float fade, float target, float dt);
// Once per step: fades, switches tracks at silence and sets the playing track's gain.
void updateMusic(float dt);
// Frees the seven tracks' streams and zeroes their handles.
void releaseMusic();
