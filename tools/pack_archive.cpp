// Packs a folder of assets into a zip archive the game can read in place of the folder.
#include "tools/pack_archive.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<std::string> sortedRelativeFiles(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error)) {
            names.push_back(std::filesystem::relative(it->path(), directory, error).generic_string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool readWholeFile(const std::filesystem::path& path, std::vector<char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Every entry carries the same date, so the archive depends only on the files' contents.
zip_fileinfo fixedFileInfo() {
    zip_fileinfo info{};
    info.tmz_date.tm_year = 2025;
    info.tmz_date.tm_mon = 0;
    info.tmz_date.tm_mday = 1;
    info.dosDate = 0;
    info.internal_fa = 0;
    info.external_fa = 0;
    return info;
}

bool addEntry(zipFile zip, const std::string& name, const std::vector<char>& bytes) {
    const zip_fileinfo info = fixedFileInfo();
    if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_BEST_COMPRESSION,
                              0) != ZIP_OK) {
        return false;
    }
    const bool written = bytes.empty() || zipWriteInFileInZip(zip, bytes.data(), unsigned(bytes.size())) == ZIP_OK;
    const bool closed = zipCloseFileInZip(zip) == ZIP_OK;
    return written && closed;
}

} // namespace

bool writePackArchive(const std::string& directory, const std::string& archivePath) {
    std::error_code error;
    // Whatever happens below, no archive is left at the path unless this write completes.
    std::filesystem::remove(archivePath, error);
    if (!std::filesystem::is_directory(directory, error)) {
        std::fprintf(stderr, "gloamrush_assets: %s is not a folder\n", directory.c_str());
        return false;
    }
    const std::vector<std::string> names = sortedRelativeFiles(directory);
    // Written under a name of its own and renamed once complete: a write that fails, or a tool
    // stopped halfway, never leaves a cut-short pack under the archive's name.
    const std::string partPath = archivePath + ".part";
    zipFile zip = zipOpen64(partPath.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr) {
        std::fprintf(stderr, "gloamrush_assets: cannot create %s\n", partPath.c_str());
        return false;
    }
    bool ok = true;
    std::vector<char> bytes;
    for (const std::string& name : names) {
        if (!readWholeFile(std::filesystem::path(directory) / name, bytes) || !addEntry(zip, name, bytes)) {
            std::fprintf(stderr, "gloamrush_assets: cannot pack %s into %s\n", name.c_str(), partPath.c_str());
            ok = false;
            break;
        }
    }
    if (zipClose(zip, nullptr) != ZIP_OK) {
        std::fprintf(stderr, "gloamrush_assets: cannot finish %s\n", partPath.c_str());
        ok = false;
    }
    if (ok) {
        std::filesystem::rename(partPath, archivePath, error);
        if (error) {
            std::fprintf(stderr, "gloamrush_assets: cannot rename %s to %s\n", partPath.c_str(), archivePath.c_str());
            ok = false;
        }
    }
    if (!ok) {
        std::filesystem::remove(partPath, error);
    }
    return ok;
}
