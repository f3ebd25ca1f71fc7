// The operating-system services the engine needs: where things are on disk, the user's language,
// and the stop requests (logout, shut-down, Ctrl+C) that must end the game in order.
#pragma once

#include <string>

// Directory of the running executable, without a trailing separator; empty when unknown.
std::string platformExecutableDirectory();
// The user's Documents folder: XDG_DOCUMENTS_DIR of the user-dirs file, else $HOME/Documents;
// empty when no home folder is known.
std::string platformDocumentsDirectory();
// Creates the directory and any missing parents; true when it exists afterwards.
bool platformCreateDirectories(const std::string& path);
bool platformIsDirectory(const std::string& path);
bool platformIsFile(const std::string& path);
// Joins two path parts with one separator.
std::string platformJoinPath(const std::string& base, const std::string& part);
// The user's language for messages (LC_ALL, then LC_MESSAGES, then LANG) as language and country
// joined by "-", such as "fr-FR" for fr_FR.UTF-8@euro; empty when none is set or it is C or POSIX.
std::string platformLocaleName();

// From now on SIGTERM and SIGINT only note that a stop was asked for, so the run loop can end the
// game in its usual order; a second one of the same kind kills at once, as without this.
// Clears any stop noted before.
void platformCatchStopSignals();
// The signal that asked the program to stop, or 0 when none did since the catching began.
int platformStopSignal();
