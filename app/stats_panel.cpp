// The score panel: its statistics rows and its rich-text layout.
#include "app/stats_panel.h"

#include "text/format.h"
#include "text/rich_text.h"
#include "text/ui_text.h"

#include <cmath>

namespace {

// Five is the row count of a valid Waves or Endless run (its first row and four statistics), so an
// empty panel keeps the height of a filled one.
constexpr int kInvalidRunRows = 5;
constexpr Color kPanelText{255, 255, 255, 255};

// Waves and zones are shown counted from one: with startWave 0 and lastWave 4 the range reads from
// "1" to "5", and a completed run ends on StrEnd instead of a number.
std::string firstStatsValue(const RunStats& stats, GameModeType mode) {
    if (mode == GameModeWaves) {
        const std::string from = formatNumber(stats.startWave + 1, false);
        const std::string to = stats.completed ? getString(StrEnd) : formatNumber(stats.lastWave + 1, false);
        return getString(StrRange, from, to);
    }
    return formatNumber(stats.zones + 1, false);
}

// The value is right-aligned against the layout width, so the 32-wide spacer sets the least gap
// between label and value.
void appendRowItems(std::vector<TextItem>& items, const StatsRow& row) {
    items.push_back(makeTextItem(row.label, UiFontThin, 2.0f, kPanelText, TextAlign::Left));
    items.push_back(makeSpacerItem(32.0f));
    items.push_back(makeTextItem(row.value, UiFontRegular, 2.0f, kPanelText, TextAlign::Right));
    items.push_back(makeNewLineItem());
}

} // namespace

// A mode other than Waves or Endless gets no first row, only the four statistics.
std::vector<StatsRow> statsRows(const RunStats* stats, GameModeType mode) {
    if (stats == nullptr || !stats->valid) {
        return std::vector<StatsRow>(kInvalidRunRows);
    }
    std::vector<StatsRow> rows;
    if (mode == GameModeWaves) {
        rows.push_back({getString(StrStatWaves), firstStatsValue(*stats, mode)});
    } else if (mode == GameModeEndless) {
        rows.push_back({getString(StrStatZones), firstStatsValue(*stats, mode)});
    }
    rows.push_back({getString(StrStatBaddiesZapped), formatNumber(stats->kills, true)});
    rows.push_back({getString(StrStatMaxMultiplier), formatNumber(stats->maxMultiplier, true)});
    rows.push_back({getString(StrStatSuperbeamsUsed), formatNumber(stats->superbeamsUsed, true)});
    const int percent = percentOf(stats->trinketsCollected, stats->trinketsSpawned);
    rows.push_back({getString(StrStatTrinketsCollected), formatNumber(percent, false) + "%"});
    return rows;
}

// The rounded share is pulled off the ends: 1 of 300 is 0.33, which rounds to 0 and shows 1; 299
// of 300 is 99.67, which rounds to 100 and shows 99. A whole of zero gives 0.
int percentOf(int part, int whole) {
    if (whole == 0) {
        return 0;
    }
    if (part == whole) {
        return 100;
    }
    if (part == 0) {
        return 0;
    }
    const int percent = int(std::lround(float(part) / float(whole) * 100.0f));
    // A share rounded to an end would claim nothing or everything.
    if (percent == 0) {
        return 1;
    }
    if (percent == 100) {
        return 99;
    }
    return percent;
}

// The items are built once and laid out at most twice, so a second layout sees exactly the same
// rows.
TextBlock* buildScorePanel(StringId heading, const RunStats* stats, std::int64_t score, GameModeType mode) {
    std::vector<TextItem> items;
    items.push_back(makeTextItem(getString(heading), UiFontThin, 2.0f, kPanelText, TextAlign::Left));
    items.push_back(makeNewLineItem());
    items.push_back(makeTextItem(formatNumber(score, true), UiFontRegular, 4.0f, kPanelText, TextAlign::Left));
    items.push_back(makeLineBreakItem(6.0f));
    for (const StatsRow& row : statsRows(stats, mode)) {
        appendRowItems(items, row);
    }
    // A row wider than the panel makes the block wider than the width it was given.
    TextBlock* block = layoutText(items, kScorePanelWidth);
    if (block->width > kScorePanelWidth) {
        // Laid out again at its own width, the right-aligned values line up on its right edge.
        const float width = block->width;
        delete block;
        block = layoutText(items, width);
    }
    return block;
}
