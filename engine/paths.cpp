// Executable directory and per-user file paths.
#include "engine/paths.h"

#include "engine/platform.h"

namespace {

// Paths of kMaxPathLength characters or more become empty, so callers only test for empty: a
// 1024-character path is rejected.
std::string limited(std::string path) {
    return path.size() < kMaxPathLength ? path : std::string();
}

} // namespace

std::string executableDirectory() { return limited(platformExecutableDirectory()); }

std::string resourceBasePath() { return executableDirectory(); }

std::string userFilePath(const std::string& folder, const std::string& file) {
    const std::string documents = platformDocumentsDirectory();
    if (documents.empty()) {
        return {};
    }
    const std::string directory = platformJoinPath(documents, folder);
    // The length is checked before creating, so an over-long folder is never made; a folder that
    // cannot be created also gives empty.
    if (directory.size() >= kMaxPathLength || !platformCreateDirectories(directory)) {
        return {};
    }
    return limited(platformJoinPath(directory, file));
}
