// Where the engine finds files: beside the executable, and in the per-user folder.
#pragma once

#include <string>

// Longest path the engine hands out; longer ones are rejected as empty.
constexpr std::size_t kMaxPathLength = 1024;

// Directory of the running executable, without a trailing separator.
std::string executableDirectory();
// Base path of the resource packs: the executable's directory.
std::string resourceBasePath();
// Documents folder / folder / file, creating the folder. Empty when the Documents folder is
// unknown, the folder cannot be created or the path would be too long.
std::string userFilePath(const std::string& folder, const std::string& file);
