// The game's list menus as the end-to-end tests name them.
#include "menu_rows.h"

// Scans top first and returns the first exact match, so a label listed twice resolves to its upper
// row.
int MenuRows::indexOf(const std::string& label) const {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].label == label) {
            return int(i);
        }
    }
    return -1;
}

// The extra room sits above the row that carries it: with a row pitch p, "How to Play" stands p +
// 12 game units below "Play", and "Exit" p + 12 below "Credits".
const MenuRows kMainMenuRows{"the main menu",
                             {{"Play"},
                              {"How to Play", kSpacerRoom},
                              {"Options"},
                              {"Credits"},
                              {"Exit", kSpacerRoom}}};

const MenuRows kPlayMenuRows{"the play menu", {{"Play Waves"}, {"Play Endless"}, {"Back", kSpacerRoom}}};

// "Window Mode" adds 8 + 12 = 20 units, so its top stands p + 20 below "Control Type".
const MenuRows kOptionsMenuRows{"the options menu",
                                {{"Control Type"},
                                 {"Window Mode", kHiddenEntryRoom + kSpacerRoom},
                                 {"Sound Volume"},
                                 {"Music Volume"},
                                 {"Show Tutorial", kSpacerRoom},
                                 {"Show COLLECT!"},
                                 {"Back", kSpacerRoom}}};

const MenuRows kPauseMenuRows{"the pause menu",
                              {{"Continue"},
                               {"Restart"},
                               {"How to Play", kSpacerRoom},
                               {"Options"},
                               {"Exit to Menu", kSpacerRoom}}};

// With no extra room, the two rows stand exactly one pitch apart.
const MenuRows kExitToMenuRows{"the exit confirmation", {{"No"}, {"Yes"}}};

const MenuRows kGameOverRows{"the game-over menu", {{"Restart"}, {"Exit to Menu"}}};
