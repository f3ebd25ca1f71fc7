// Score boards per mode and filter, kept in memory; nothing fills them, so every query finds nothing.
#pragma once

#include "game/game_mode_type.h"

#include <cstdint>
#include <string>
#include <vector>

enum LeaderboardFilter : int { LeaderboardWorldwide = 0, LeaderboardFriends = 1 };

// One row of a board.
struct LeaderboardRow {
    std::int32_t rank = 0;
    std::string playerName;
    std::int64_t score = 0;
    bool localPlayer = false;   // the row of the player at this machine
};

using Leaderboard = std::vector<LeaderboardRow>;   // board order, best first

constexpr int kLeaderboardCount = 4;
// (Waves, Friends), (Waves, Worldwide), (Endless, Friends), (Endless, Worldwide); empty for the whole run.
extern Leaderboard gLeaderboards[kLeaderboardCount];

// The board of the pair; null for a mode other than Waves or Endless or an unknown filter.
Leaderboard* leaderboardFor(GameModeType mode, LeaderboardFilter filter);
// A copy of the pair's rows; empty when there is no such board.
Leaderboard copyLeaderboard(GameModeType mode, LeaderboardFilter filter);
// The closest row above score on the mode's Friends board that is not the local player's, searched
// from the bottom; false, with out untouched, when there is none.
bool findNextRival(GameModeType mode, std::int64_t score, LeaderboardRow& out);
