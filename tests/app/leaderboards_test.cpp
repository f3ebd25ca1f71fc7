// The in-memory leaderboards: four empty boards that every query finds empty, and the rival search
// the end-of-game menu relies on, tried on a board a test fills.
#include "app/leaderboards.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>

namespace {

// These are the extremes of std::int64_t, so the rival search is tried at both ends of the score
// range.
constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();

// Empties every board again when the test ends.
class LeaderboardsTest : public testing::Test {
protected:
    // The boards are globals, so without this the rows a test puts in them would reach the next
    // test.
    void TearDown() override {
        for (Leaderboard& board : gLeaderboards) {
            board.clear();
        }
    }
};

} // namespace

TEST_F(LeaderboardsTest, NothingFillsTheBoardsSoNoRivalIsEverFound) {
    // Every field of this row is set so the test can show that a failed search leaves out
    // unchanged.
    const LeaderboardRow untouched{7, "untouched", 42, true};
    for (GameModeType mode : {GameModeNone, GameModeWaves, GameModeEndless}) {
        for (std::int64_t score : {kLowest, std::int64_t(-1), std::int64_t(0), std::int64_t(123456), kHighest}) {
            SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " score " << score);
            LeaderboardRow out = untouched;
            EXPECT_FALSE(findNextRival(mode, score, out));
            EXPECT_EQ(out.rank, untouched.rank);
            EXPECT_EQ(out.playerName, untouched.playerName);
            EXPECT_EQ(out.score, untouched.score);
            EXPECT_EQ(out.localPlayer, untouched.localPlayer);
        }
        for (LeaderboardFilter filter : {LeaderboardWorldwide, LeaderboardFriends}) {
            // Every one of these pairs gives an empty copy, including GameModeNone, which has no
            // board.
            EXPECT_TRUE(copyLeaderboard(mode, filter).empty());
        }
    }
}

TEST_F(LeaderboardsTest, EachModeAndFilterHasABoardOfItsOwn) {
    struct Case {
        GameModeType mode;
        LeaderboardFilter filter;
        int index;   // into gLeaderboards; -1 for none
    };
    // Only Waves and Endless have boards, with Friends before Worldwide in each mode. A mode or
    // filter outside those values, such as filter 2 or mode 3, gets null.
    const Case cases[] = {
        {GameModeWaves, LeaderboardFriends, 0},       {GameModeWaves, LeaderboardWorldwide, 1},
        {GameModeEndless, LeaderboardFriends, 2},     {GameModeEndless, LeaderboardWorldwide, 3},
        {GameModeNone, LeaderboardFriends, -1},       {GameModeNone, LeaderboardWorldwide, -1},
        {GameModeWaves, LeaderboardFilter(2), -1},    {GameModeEndless, LeaderboardFilter(-1), -1},
        {GameModeType(3), LeaderboardFriends, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " filter " << int(c.filter));
        Leaderboard* board = leaderboardFor(c.mode, c.filter);
        EXPECT_EQ(board, c.index < 0 ? nullptr : &gLeaderboards[c.index]);
    }
    // A copy is a copy: changing it leaves the board alone.
    gLeaderboards[2] = {{1, "Ada", 900, false}};
    Leaderboard copy = copyLeaderboard(GameModeEndless, LeaderboardFriends);
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0].playerName, "Ada");
    copy.clear();
    EXPECT_EQ(gLeaderboards[2].size(), 1u);
    EXPECT_TRUE(copyLeaderboard(GameModeEndless, LeaderboardWorldwide).empty());
}

TEST_F(LeaderboardsTest, RivalIsTheNearestHigherFriendThatIsNotThePlayer) {
    *leaderboardFor(GameModeWaves, LeaderboardFriends) = {
        {1, "Ada", 9000, false}, {2, "Me", 5000, true}, {3, "Bob", 4000, false}, {4, "Cy", 4000, false},
        {5, "Dee", 1000, false},
    };
    // Worldwide and Endless rows never count for a Waves rival.
    *leaderboardFor(GameModeWaves, LeaderboardWorldwide) = {{1, "World", 4500, false}};
    *leaderboardFor(GameModeEndless, LeaderboardFriends) = {{1, "Endless", 4500, false}};
    struct Case {
        std::int64_t score;
        const char* rival;   // null: none
        int rank;
    };
    // A rival must score strictly above the given score and must not be the local player. Among
    // equal scores, the row lowest on the board wins: at 1000, Bob and Cy both qualify and Cy at
    // rank 4 is chosen. At 4000, the player's own 5000 is skipped, which leaves Ada.
    const Case cases[] = {
        {kLowest, "Dee", 5}, {999, "Dee", 5},  {1000, "Cy", 4},   // equal is no rival; bottom-most wins a tie
        {3999, "Cy", 4},     {4000, "Ada", 1},                     // past the player's own row
        {8999, "Ada", 1},    {9000, nullptr, 0}, {kHighest, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        LeaderboardRow out;
        const bool found = findNextRival(GameModeWaves, c.score, out);
        EXPECT_EQ(found, c.rival != nullptr);
        if (found) {
            EXPECT_EQ(out.playerName, c.rival);
            EXPECT_EQ(out.rank, c.rank);
            // A found rival is never the player's own row.
            EXPECT_FALSE(out.localPlayer);
        }
    }
    LeaderboardRow endless;
    // The Endless search reads only the Endless friends board, whose single row of 4500 beats a
    // score of 0.
    EXPECT_TRUE(findNextRival(GameModeEndless, 0, endless));
    EXPECT_EQ(endless.playerName, "Endless");
}
