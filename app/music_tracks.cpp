// The application's music handles.
#include "app/music_tracks.h"

unsigned int gMusicTracks[kMusicTrackCount] = {};
unsigned int gCurrentMusicTrack = 0;
float gMusicTrackTime = 0.0f;
