// The game's cue table with every cue on a generated sound of its own, played through real OpenAL
// sources (null backend) by the path the game takes, so a test can read back by name which cues
// the game played.
#pragma once

#include "support/openal_test_context.h"

#include <string>
#include <vector>

class PlayedCues {
public:
    // Opens the audio device, builds the game's cue table and gives every cue its own sound. A cue
    // still draws from the random generator exactly as in the game.
    PlayedCues();
    // Stops every voice and leaves no table, sounds or loop state behind.
    ~PlayedCues();
    PlayedCues(const PlayedCues&) = delete;
    PlayedCues& operator=(const PlayedCues&) = delete;

    bool ok() const;
    // The cues played by the voices still in the voice list and not stopped (waiting ones
    // included), in the order they started. A play of a cue on the very output sample of another
    // is merged into it, which then plays louder: such a voice names its cue once for every play
    // its gain holds (two at most, as the merged gain is capped).
    std::vector<std::string> names() const;
    // How many of those plays are of the cue.
    int count(const std::string& cue) const;
    // Stops and forgets every voice.
    void forget();

private:
    OpenAlTestContext audio;
};
