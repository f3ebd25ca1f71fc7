// The side panel of a score with the statistics of its run, shown by the play and end-of-game menus.
#pragma once

#include "game/game_mode_type.h"
#include "game/run_stats.h"
#include "text/strings.h"

#include <cstdint>
#include <string>
#include <vector>

struct TextBlock;

constexpr float kScorePanelWidth = 360.0f;

// One line of the statistics: a label and its value.
struct StatsRow {
    std::string label;
    std::string value;
};

// Waves or zones (by mode), kills, best multiplier, SUPERBEAMs and the trinket share. A run that is
// not valid (or none) gives five empty rows, keeping the panel's height.
std::vector<StatsRow> statsRows(const RunStats* stats, GameModeType mode);
// The whole-number share of part in whole, where only nothing shows 0 and only all shows 100.
int percentOf(int part, int whole);
// Heading, the grouped score and the statistics rows, laid out 360 wide (wider when a row needs
// it). The caller owns the block.
TextBlock* buildScorePanel(StringId heading, const RunStats* stats, std::int64_t score, GameModeType mode);
