// "settings2.dat" in the per-user folder: reading it at start-up and writing it when due.
#pragma once

#include "app/save_buffer.h"

#include <optional>
#include <string>

// The per-user "settings2.dat"; empty when there is no per-user folder.
std::string settingsFilePath();
// The file's first 512 bytes as a reading buffer; none when it cannot be opened or is shorter.
std::optional<SaveBuffer> readSettingsFile();

// Fills gSettings from the file. A missing, short or older file (or no per-user folder) gives
// the defaults, which are written back at once. Values out of their range take their default.
void loadSettings();
// Writes gSettings (as version 7) over the file. On success clears gSaveLevel and returns true;
// on failure the old file and gSaveLevel stay as they were.
bool saveSettings();
// The end-of-step save: when a request is pending and it is NewBest or no game is being played.
void saveSettingsIfDue(bool playing);
