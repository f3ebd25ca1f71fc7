// Scratch folders, files and zip archives for tests that read through resource packs.
#pragma once

#include <string>
#include <vector>

// A fresh folder under the temporary directory, removed with its contents at the end.
// A new empty folder under the temporary directory whose name starts with prefix; empty on failure.
std::string makeTemporaryDirectory(const std::string& prefix);

// A new empty folder, removed with everything in it on destruction.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // path / relative.
    std::string file(const std::string& relative) const;

    std::string path;
};

// Writes bytes to path, creating missing parent folders.
bool writeFile(const std::string& path, const std::string& bytes);
// The whole file, or empty when it cannot be read.
std::string readFile(const std::string& path);
// The file's lines without their line ends, or none when it cannot be read.
std::vector<std::string> readLines(const std::string& path);

struct ZipEntry {
    std::string name;
    std::string bytes;
};
// Writes a zip archive with the entries in order, deflated.
bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries);
