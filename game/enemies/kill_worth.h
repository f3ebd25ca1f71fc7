// What a kill of each kind of enemy is worth before the multiplier, in one table: the kinds answer
// scoreValue from it, and a best score read from disk is held to its highest entry.
#pragma once

#include <algorithm>

constexpr int kGruntWorth = 10;
constexpr int kMissileWorth = 2;
constexpr int kMissileEmitterWorth = 30;
constexpr int kTadpoleWorth[3] = {5, 10, 20};   // by generation: 0 (split twice) to 2 (as it arrives)
constexpr int kDiverWorth = 20;
constexpr int kBeamerWorth = 30;
constexpr int kLoneSnakeWorth = 40;             // a segment with no neighbour left
// Border beamers, asteroids, patrols and their stations, bullets, and a segment still linked.
constexpr int kNoWorth = 0;

// The most any kill is worth.
constexpr int kMostKillWorth =
    std::max({kGruntWorth, kMissileWorth, kMissileEmitterWorth, kTadpoleWorth[0], kTadpoleWorth[1],
              kTadpoleWorth[2], kDiverWorth, kBeamerWorth, kLoneSnakeWorth, kNoWorth});
