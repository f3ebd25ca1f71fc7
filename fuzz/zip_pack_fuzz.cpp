// Fuzz target: a zip pack written to a temporary file, opened, searched and read entry by entry.
#include "fuzz/fuzz_targets.h"

#include "engine/resource_pack.h"

#include <minizip/unzip.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Caps how many central-directory names entryNames collects, so an archive that lists many entries
// still bounds the work done per input.
constexpr int kMostEntriesRead = 16;

std::string writeTemporaryArchive(const std::uint8_t* data, std::size_t size) {
    char pattern[] = "/tmp/gloamrush-fuzz-XXXXXX.tvk";
    // mkstemps keeps the last four template characters, ".tvk", as a suffix and replaces the X's
    // with a unique name; a negative descriptor means no file was made, and the empty path tells
    // the caller to stop.
    const int fd = mkstemps(pattern, 4);
    if (fd < 0) {
        return {};
    }
    std::size_t written = 0;
    // write may store fewer bytes than asked, so the loop continues from where it stopped until
    // the whole input is written; an error or a zero-length write ends the loop.
    while (written < size) {
        const ssize_t n = write(fd, data + written, size - written);
        if (n <= 0) {
            break;
        }
        written += std::size_t(n);
    }
    close(fd);
    return pattern;
}

// The names the archive's central directory lists, read through a separate handle.
std::vector<std::string> entryNames(const std::string& path) {
    std::vector<std::string> names;
    // This handle is separate from the pack's own, so stepping through the directory leaves the
    // pack's reading position alone.
    unzFile zip = unzOpen64(path.c_str());
    if (zip == nullptr) {
        return names;
    }
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK && int(names.size()) < kMostEntriesRead;
         status = unzGoToNextFile(zip)) {
        char name[256];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            break;
        }
        names.push_back(name);
    }
    unzClose(zip);
    return names;
}

// Opens one entry by name, asks its size, then reads 4096-byte blocks until read returns zero or
// less, and closes and deletes the resource; a name the pack does not find is skipped.
void readWhole(ResourcePack& pack, const std::string& name) {
    Resource* resource = pack.open(name);
    if (resource == nullptr) {
        return;
    }
    (void)resource->size();
    char block[4096];
    while (resource->read(block, 1, sizeof block) > 0) {
    }
    resource->close();
    delete resource;
}

} // namespace

int fuzzZipPack(const std::uint8_t* data, std::size_t size) {
    const std::string path = writeTemporaryArchive(data, size);
    if (path.empty()) {
        return 0;
    }
    std::vector<std::string> names = entryNames(path);
    // Names taken from the archive exercise lookups that find their entry; this added name is
    // looked up the same way.
    names.push_back("game.png");   // a lookup that usually misses
    ArchiveResourcePack pack(path);
    for (const std::string& name : names) {
        readWhole(pack, name);
    }
    pack.close();
    // Removes the temporary archive so a long run does not fill /tmp.
    unlink(path.c_str());
    return 0;
}

GLOAMRUSH_FUZZ_MAIN(fuzzZipPack)
