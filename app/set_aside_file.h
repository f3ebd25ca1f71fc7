// Moving a file the game cannot use out of its place under a name of its own, never over another.
#pragma once

#include <string>

// Highest number tried for the kept name before giving up.
constexpr int kMaxSetAsideNumber = 999;

// Renames path to path + "." + label + "-" + n with the lowest n whose name is free, so an
// earlier kept file is never replaced. The new path, or empty when nothing could be renamed
// (errno tells why).
std::string setFileAside(const std::string& path, const std::string& label);
