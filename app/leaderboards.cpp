// The in-memory leaderboards and their queries.
#include "app/leaderboards.h"

// Indexed as leaderboardFor computes it: two slots per mode, Friends before Worldwide.
Leaderboard gLeaderboards[kLeaderboardCount];

Leaderboard* leaderboardFor(GameModeType mode, LeaderboardFilter filter) {
    if (mode != GameModeWaves && mode != GameModeEndless) {
        return nullptr;
    }
    if (filter != LeaderboardWorldwide && filter != LeaderboardFriends) {
        return nullptr;
    }
    // Example: Endless with Worldwide gives 2 + 1, slot 3; Waves with Friends gives slot 0. Both
    // checks above keep the index within 0 to 3.
    const int modeBase = mode == GameModeWaves ? 0 : 2;
    const int filterOffset = filter == LeaderboardFriends ? 0 : 1;
    return &gLeaderboards[modeBase + filterOffset];
}

Leaderboard copyLeaderboard(GameModeType mode, LeaderboardFilter filter) {
    const Leaderboard* board = leaderboardFor(mode, filter);
    return board != nullptr ? *board : Leaderboard();
}

bool findNextRival(GameModeType mode, std::int64_t score, LeaderboardRow& out) {
    const Leaderboard* board = leaderboardFor(mode, LeaderboardFriends);
    if (board == nullptr) {
        return false;
    }
    // Bottom-up on a best-first board: the first higher score is the nearest one to beat.
    for (auto row = board->rbegin(); row != board->rend(); ++row) {
        // Strictly greater, so a row tying the given score is passed over and the search goes on
        // upward.
        if (!row->localPlayer && row->score > score) {
            out = *row;
            return true;
        }
    }
    return false;
}
