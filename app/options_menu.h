// The options menu: control device and stick dead zone, window mode, volumes, tutorial and trinket
// help, each applied as it changes; leaving by "back" asks for a save.
#pragma once

#include "app/list_menu.h"

// A new options menu, already showing the current settings and devices; the caller pushes it.
// Built over a paused game it has no tutorial entry.
ListMenu* buildOptionsMenu();
// Rebuilds the device list and sets every entry's option and the dead zone's visibility.
void refreshOptionsMenu(ListMenu* menu);
// The "controls" and "deadzone" part of the refresh.
void refreshControlsChoice(ListMenu* menu);
// 1 + the position in gControllers of the first entry with that id; 0 when none has it.
int controllerOptionIndex(int controllerId);
// The handler of the options menu's entries.
void onOptionsEntry(MenuStack* stack, ListMenu* menu, MenuEntry* entry);
