// The operating-system services the engine needs: where things are on disk.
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
