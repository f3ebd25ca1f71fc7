// The music cross-fade between the tracks the states and game modes ask for.
#include "app/music_fade.h"

#include "app/app_state.h"
#include "app/music_tracks.h"
#include "app/settings.h"
#include "engine/music.h"
#include "game/game.h"
#include "game/game_mode.h"

#include <AL/al.h>

#include <algorithm>

float gMusicFade = 0.0f;

unsigned int wantedMusicTrack() {
    switch (gAppState) {
    case Menus:
        return gMusicTracks[0];
    case Playing:
    case Paused:
    case Victory:
        return gGame != nullptr && gGame->mode != nullptr ? gGame->mode->musicTrack() : 0;
    case GameOver:
        return 0;
    }
    return 0;
}

float stepMusicFade(float fade, float target, float dt) {
    const float change = dt * kMusicFadeRate;
    return fade < target ? std::min(fade + change, target) : std::max(fade - change, target);
}

void updateMusic(float dt) {
    gMusicTrackTime += dt;
    const unsigned int wanted = wantedMusicTrack();
    float target = wanted != gCurrentMusicTrack ? 0.0f : 1.0f;
    if (gAppState == Paused) {
        target *= kPausedMusicLevel;
    }
    gMusicFade = stepMusicFade(gMusicFade, target, dt);
    // A switch happens only at silence, so no track ever cuts in or out audibly.
    if (wanted != gCurrentMusicTrack && gMusicFade == 0.0f) {
        if (gCurrentMusicTrack != 0) {
            stopMusic(gCurrentMusicTrack);
        }
        if (wanted != 0) {
            playMusic(wanted);
        }
        gMusicTrackTime = 0.0f;
        gCurrentMusicTrack = wanted;
    }
    if (gCurrentMusicTrack != 0) {
        const float volume = float(gSettings.musicVolume) / float(kSettingsMaxVolume);
        alSourcef(gCurrentMusicTrack, AL_GAIN, volume * gMusicFade);
    }
}

void releaseMusic() {
    for (unsigned int& track : gMusicTracks) {
        if (track != 0 && gMusicStreams.count(track) != 0) {
            releaseMusic(track);
        }
        track = 0;
    }
    // The handle named a stream that is gone now.
    gCurrentMusicTrack = 0;
}
