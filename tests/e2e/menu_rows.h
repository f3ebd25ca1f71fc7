// The game's list menus as the end-to-end tests name them: each menu's selectable rows top first,
// with the room a spacer or a hidden entry adds above a row, so that a highlight bar's place tells
// which row it is on.
#pragma once

#include <string>
#include <vector>

struct MenuRow {
    std::string label;
    float extraAbove = 0.0f;   // game units beyond one row pitch from the row before
};

struct MenuRows {
    std::string name;
    std::vector<MenuRow> rows;

    // The row's index, -1 when the menu has no such row.
    int indexOf(const std::string& label) const;
};

// Between two rows a spacer adds its height and one more gap; a hidden entry adds its gap.
constexpr float kSpacerRoom = 4.0f + 8.0f;
constexpr float kHiddenEntryRoom = 8.0f;

extern const MenuRows kMainMenuRows;
// A first game's play menu: no checkpoint to start from yet.
extern const MenuRows kPlayMenuRows;
// The options menu opened from the main menu on the keyboard: the dead zone is hidden.
extern const MenuRows kOptionsMenuRows;
extern const MenuRows kPauseMenuRows;
extern const MenuRows kExitToMenuRows;
// The end of a game with no checkpoint line: an Endless game, or a Waves game before a checkpoint.
extern const MenuRows kGameOverRows;
