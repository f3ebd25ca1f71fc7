// Scratch folders, files and zip archives for pack tests, written with minizip's zip writer.
#include "support/pack_fixture.h"

#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

// mkdtemp swaps the trailing XXXXXX for a unique suffix inside pattern's own buffer and creates
// the folder, so on success pattern already is the new path. On failure the empty string tells
// callers that no folder was made.
std::string makeTemporaryDirectory(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

ScratchDir::ScratchDir() : path(makeTemporaryDirectory("gloamrush-scratch")) {}

// An empty path means the constructor made no folder. Errors from remove_all go to the ignored
// code, so destruction never throws.
ScratchDir::~ScratchDir() {
    if (!path.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}

std::string ScratchDir::file(const std::string& relative) const { return path + "/" + relative; }

// Errors from creating the folders are ignored, so a missing parent shows up only as the stream
// failing. trunc replaces an existing file, and the result is the stream's state after the write.
bool writeFile(const std::string& path, const std::string& bytes) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// getline drops each newline, and a last line without one is still kept.
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr) {
        return false;
    }
    // Once ok is false, the && chains skip every later zip call, yet the archive is still closed.
    // The result is true only when the close and every entry succeed.
    bool ok = true;
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        ok = ok && zipOpenNewFileInZip(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       Z_DEFLATED, Z_DEFAULT_COMPRESSION) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, entry.bytes.data(), unsigned(entry.bytes.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}
