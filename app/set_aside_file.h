// Keeping a file the game cannot use as it stands under a name of its own beside it, never over
// another: moved out of its place, or copied when the game goes on to save over it.
#pragma once

#include <string>

// Highest number tried for the kept name before giving up.
constexpr int kMaxSetAsideNumber = 999;

// Renames path to path + "." + label + "-" + n with the lowest n whose name is free, so an
// earlier kept file is never replaced. The new path, or empty when nothing could be renamed
// (errno tells why).
std::string setFileAside(const std::string& path, const std::string& label);
// Copies the whole file at path, synced, to the same kind of name, leaving path as it is. The
// copy's path, or empty when no whole copy could be made (errno tells why; nothing is left behind).
std::string copyFileAside(const std::string& path, const std::string& label);
// A file already kept under one of those names that holds exactly what path holds now, so a file
// that stays as it was is not copied again; empty when there is none.
std::string findCopyAside(const std::string& path, const std::string& label);
