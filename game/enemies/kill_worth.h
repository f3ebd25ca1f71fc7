// What a kill of each kind of enemy is worth before the multiplier, in one table: the kinds answer
// scoreValue from it, and a best score read from disk is held to its highest entry.
#pragma once

#include <algorithm>

enum class Kill : int {
    Grunt,
    Missile,
    MissileEmitter,
    TadpoleSplitTwice,   // generation 0
    TadpoleSplitOnce,    // generation 1
    TadpoleWhole,        // generation 2, as it arrives
    Diver,
    Beamer,
    LoneSnake,           // a segment with no neighbour left
    Worthless,           // border beamers, asteroids, patrols and their stations, bullets, a linked segment
    Count
};

struct KillWorthRow {
    Kill kill;
    int worth;
};

constexpr KillWorthRow kKillWorths[] = {
    {Kill::Grunt, 10},
    {Kill::Missile, 2},
    {Kill::MissileEmitter, 30},
    {Kill::TadpoleSplitTwice, 5},
    {Kill::TadpoleSplitOnce, 10},
    {Kill::TadpoleWhole, 20},
    {Kill::Diver, 20},
    {Kill::Beamer, 30},
    {Kill::LoneSnake, 40},
    {Kill::Worthless, 0},
};

// Rows stand at their kill's index, so killWorth reads one row without a search.
constexpr bool killWorthsInOrder() {
    int index = 0;
    for (const KillWorthRow& row : kKillWorths) {
        if (int(row.kill) != index++) {
            return false;
        }
    }
    return index == int(Kill::Count);
}
static_assert(killWorthsInOrder(), "one row per kill, in the order of Kill");

constexpr int killWorth(Kill kill) { return kKillWorths[int(kill)].worth; }

constexpr int mostKillWorth() {
    int most = 0;
    for (const KillWorthRow& row : kKillWorths) {
        most = std::max(most, row.worth);
    }
    return most;
}

// The most any kill is worth.
constexpr int kMostKillWorth = mostKillWorth();
