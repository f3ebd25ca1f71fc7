// "settings2.dat" in the per-user folder: reading it at start-up and writing it when due.
#pragma once

#include <string>

// The per-user "settings2.dat"; empty when there is no per-user folder.
std::string settingsFilePath();

// Fills gSettings from the file. A missing, unreadable, empty, short or older file (or no
// per-user folder) gives the defaults, saved at once through the pending save so a failure is
// retried; so does a file whose best results the game never records (a best score more than its
// run could score, a highest wave outside 0-29), whose run flags are not 0 or 1, or, in a file of this
// version, whose bytes after the fields are not zeros. A file that is there but unusable is first
// renamed to "settings2.dat.<why>-<n>" (why: unreadable, empty, short, not-settings, old-version,
// out-of-range; n: the first free number) and a log line says so; a folder in its place is logged
// and left alone. An option out of its range (a volume above 10, a flag byte of 2) alone takes its
// default: the file is copied to "settings2.dat.options-reset-<n>" (unless a copy there already
// holds it as it is, as after a corrected save that failed), a log line names the option, and the
// corrected settings are saved at once. When the per-user folder cannot be made or written, one
// line on stderr says nothing will be saved. A newer version is read with this version's layout,
// under the same checks. Nothing is saved over a faulty file until it is kept.
void loadSettings();
// Writes gSettings (as version 7) over the file. On success clears gSaveLevel and any retry wait
// and returns true; on failure the old file and gSaveLevel stay as they were. Nothing is written
// while a faulty file found at start-up cannot be kept aside.
bool saveSettings();
// After a save fails, the end-of-step save waits this long before trying again, unless a new
// request comes first: a folder in the file's place must not cost a temporary file every step.
constexpr float kSaveRetryDelay = 3.0f;

struct SaveRetry {
    float secondsToWait = 0.0f;   // above 0: the last end-of-step save failed this recently
    int requestsAtFailure = 0;    // gSaveRequestCount when it failed
};
extern SaveRetry gSaveRetry;

// The end-of-step save, dt seconds after the last: when a request is pending and it is NewBest or
// no game is being played, and no failed save is still waiting for its retry.
void saveSettingsIfDue(bool playing, float dt);
