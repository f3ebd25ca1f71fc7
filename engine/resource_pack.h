// Read-only resource packs: every asset is read through a folder of files or a zip archive of them.
#pragma once

#include <cstdio>
#include <string>

// Extension of a pack's archive form: "data/gfx" is also looked for as "data/gfx.tvk".
extern const std::string gPackArchiveExtension;

// A read-only handle on one file of a pack. Made with new by ResourcePack::open; the caller
// calls close() and then deletes it. The destructor closes nothing.
class Resource {
public:
    virtual ~Resource() = default;
    // Releases the underlying file or archive entry; reads afterwards give 0 bytes.
    virtual void close() {}
    // Reads up to size * count bytes into buffer and returns the number of bytes read (never
    // negative). A short read is not an error: the caller simply gets fewer bytes.
    virtual int read(void* buffer, int size, int count) { (void)buffer; (void)size; (void)count; return 0; }
    // Total size of the file in bytes; 0 when unknown.
    virtual int size() { return 0; }
};

// A file of a folder pack, opened for binary reading.
class FileResource : public Resource {
public:
    explicit FileResource(FILE* file) : file(file) {}
    void close() override;
    int read(void* buffer, int size, int count) override;
    int size() override;

    FILE* file;
};

// The current entry of a pack's zip archive. Only one entry of an archive is open at a time:
// close this one before opening the next from the same pack.
class ArchiveResource : public Resource {
public:
    explicit ArchiveResource(void* archive) : archive(archive) {}
    void close() override;
    int read(void* buffer, int size, int count) override;
    int size() override;

    // The pack's minizip unzFile; null once closed.
    void* archive;
};

// A named collection of files. Made with new by openResourcePack; the caller calls close()
// once every resource opened from it is closed and deleted, then deletes it. The destructor
// closes nothing.
class ResourcePack {
public:
    virtual ~ResourcePack() = default;
    // Releases what the pack holds open for its whole life.
    virtual void close() {}
    // Opens the file of that name (a path relative to the pack, with forward slashes);
    // null when it is missing or unreadable.
    virtual Resource* open(const std::string& name) { (void)name; return nullptr; }
};

// A folder of files. Names are looked up exactly first, then without regard to letter case, so
// packs made on case-insensitive systems still load.
class FileResourcePack : public ResourcePack {
public:
    explicit FileResourcePack(const std::string& directory) : directory(directory) {}
    Resource* open(const std::string& name) override;

    std::string directory;
};

// A zip archive, kept open from construction until close(); entry names are matched without
// regard to letter case. An unreadable archive leaves a pack in which every file is missing.
class ArchiveResourcePack : public ResourcePack {
public:
    explicit ArchiveResourcePack(const std::string& archivePath);
    void close() override;
    Resource* open(const std::string& name) override;

    // minizip unzFile; null when the archive could not be read or once closed.
    void* archive;
};

// The pack packName under basePath: the folder basePath/packName when it exists, else the
// archive basePath/packName.tvk; else logs the miss and returns null, which callers treat as a
// pack in which every file is missing. The game passes resourceBasePath() as basePath.
ResourcePack* openResourcePack(const std::string& basePath, const std::string& packName);
