// Folder and zip-archive resource packs and the files read from them.
#include "engine/resource_pack.h"

#include "engine/log.h"
#include "engine/platform.h"

#include <unzip.h>

#include <cctype>
#include <climits>
#include <filesystem>
#include <system_error>

const std::string gPackArchiveExtension = "tvk";

namespace {

// minizip's flag for unzLocateFile: compare names without regard to letter case.
constexpr int kIgnoreCase = 2;

// Bytes asked for by size * count, held to what an int result can report.
unsigned requestedBytes(int size, int count) {
    if (size <= 0 || count <= 0) {
        return 0;
    }
    const unsigned long long total = static_cast<unsigned long long>(size) * static_cast<unsigned long long>(count);
    return total > INT_MAX ? INT_MAX : static_cast<unsigned>(total);
}

bool equalIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The entry of directory whose name matches part without regard to case: an exact match when
// there is one, else the smallest matching name, so the choice does not depend on listing order.
std::string findEntryIgnoringCase(const std::string& directory, const std::string& part) {
    const std::string exact = platformJoinPath(directory, part);
    if (platformIsFile(exact) || platformIsDirectory(exact)) {
        return part;
    }
    std::error_code error;
    std::string best;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        if (equalIgnoringCase(entry, part) && (best.empty() || entry < best)) {
            best = entry;
        }
    }
    return best;
}

// Walks name one folder at a time, matching each part without regard to case; empty when some
// part has no match.
std::string resolveIgnoringCase(const std::string& directory, const std::string& name) {
    std::string path = directory;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t slash = name.find('/', start);
        const size_t end = slash == std::string::npos ? name.size() : slash;
        const std::string part = name.substr(start, end - start);
        if (!part.empty()) {
            const std::string entry = findEntryIgnoringCase(path, part);
            if (entry.empty()) {
                return {};
            }
            path = platformJoinPath(path, entry);
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return path;
}

} // namespace

void FileResource::close() {
    if (file != nullptr) {
        fclose(file);
        file = nullptr;
    }
}

int FileResource::read(void* buffer, int size, int count) {
    const unsigned bytes = requestedBytes(size, count);
    if (file == nullptr || buffer == nullptr || bytes == 0) {
        return 0;
    }
    return static_cast<int>(fread(buffer, 1, bytes, file));
}

int FileResource::size() {
    if (file == nullptr) {
        return 0;
    }
    const long position = ftell(file);
    if (position < 0 || fseek(file, 0, SEEK_END) != 0) {
        return 0;
    }
    const long end = ftell(file);
    if (fseek(file, position, SEEK_SET) != 0 || end < 0 || end > INT_MAX) {
        return 0;
    }
    return static_cast<int>(end);
}

void ArchiveResource::close() {
    if (archive != nullptr) {
        unzCloseCurrentFile(archive);
        archive = nullptr;
    }
}

int ArchiveResource::read(void* buffer, int size, int count) {
    const unsigned bytes = requestedBytes(size, count);
    if (archive == nullptr || buffer == nullptr || bytes == 0) {
        return 0;
    }
    // minizip reports errors as negative counts; the reader just sees no bytes.
    const int result = unzReadCurrentFile(archive, buffer, bytes);
    return result < 0 ? 0 : result;
}

int ArchiveResource::size() {
    unz_file_info64 info{};
    if (archive == nullptr || unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        return 0;
    }
    return info.uncompressed_size > INT_MAX ? 0 : static_cast<int>(info.uncompressed_size);
}

Resource* FileResourcePack::open(const std::string& name) {
    std::string path = platformJoinPath(directory, name);
    if (!platformIsFile(path)) {
        path = resolveIgnoringCase(directory, name);
        if (path.empty() || !platformIsFile(path)) {
            return nullptr;
        }
    }
    FILE* file = fopen(path.c_str(), "rb");
    return file == nullptr ? nullptr : new FileResource(file);
}

ArchiveResourcePack::ArchiveResourcePack(const std::string& archivePath)
    : archive(unzOpen64(archivePath.c_str())) {}

void ArchiveResourcePack::close() {
    if (archive != nullptr) {
        unzClose(archive);
        archive = nullptr;
    }
}

Resource* ArchiveResourcePack::open(const std::string& name) {
    if (archive == nullptr || unzLocateFile(archive, name.c_str(), kIgnoreCase) != UNZ_OK) {
        return nullptr;
    }
    if (unzOpenCurrentFile(archive) != UNZ_OK) {
        return nullptr;
    }
    return new ArchiveResource(archive);
}

ResourcePack* openResourcePack(const std::string& basePath, const std::string& packName) {
    const std::string directoryPath = platformJoinPath(basePath, packName);
    const std::string archivePath = directoryPath + "." + gPackArchiveExtension;
    if (platformIsDirectory(directoryPath)) {
        return new FileResourcePack(directoryPath);
    }
    if (platformIsFile(archivePath)) {
        ArchiveResourcePack* pack = new ArchiveResourcePack(archivePath);
        // A damaged archive acts as an empty pack; say so, or every asset would vanish unexplained.
        if (pack->archive == nullptr) {
            logMessage("Could not open resource pack: %s at path: %s", packName.c_str(), basePath.c_str());
        }
        return pack;
    }
    logMessage("Could not open resource pack: %s at path: %s", packName.c_str(), basePath.c_str());
    return nullptr;
}
