// The application's music handles, which the game modes choose from.
#pragma once

constexpr int kMusicTrackCount = 7;

extern unsigned int gMusicTracks[kMusicTrackCount];   // track_00 to track_06; 0 when a track failed to load
extern unsigned int gCurrentMusicTrack;              // the track now playing, 0 for none
extern float gMusicTrackTime;                        // seconds since gCurrentMusicTrack started
