// The 512-byte little-endian block of the settings file, and its safe replacement on disk.
#include "app/save_buffer.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Writes the low count bytes of value, lowest first: 0x01020304 with count 4 gives 04 03 02 01.
// When they would not fit, nothing is written and position stays put.
void putBytes(SaveBuffer& buffer, std::uint64_t value, int count) {
    if (buffer.position < 0 || buffer.position + count > buffer.capacity) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        buffer.data[buffer.position + i] = std::uint8_t(value >> (8 * i));
    }
    buffer.position += count;
}

// Mirrors putBytes: byte i lands at bits 8i to 8i+7. A read past capacity yields 0 without moving
// position.
std::uint64_t takeBytes(SaveBuffer& buffer, int count) {
    if (buffer.position < 0 || buffer.position + count > buffer.capacity) {
        return 0;
    }
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) {
        value |= std::uint64_t(buffer.data[buffer.position + i]) << (8 * i);
    }
    buffer.position += count;
    return value;
}

// Every byte written, flushed to the disk and closed without error.
bool writeWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    // Each later step runs even after an earlier failure, because written sits on the right of &&,
    // so the file is always closed. fflush hands stdio's buffer to the system before fsync pushes
    // it to the disk.
    bool written = std::fwrite(data, 1, size, file) == size;
    written = std::fflush(file) == 0 && written;
    written = fsync(fileno(file)) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written) {
        // A partial temporary file is removed rather than left beside the save.
        unlink(path.c_str());
    }
    return written;
}

// Makes a finished rename durable; a failure here leaves a complete file either way.
void syncFolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // The folder keeps its trailing slash; a bare file name means the current folder.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
}

} // namespace

SaveBuffer SaveBuffer::forWriting() {
    SaveBuffer buffer;
    buffer.mode = 1;
    return buffer;
}

// The buffer is left in reading mode at position 0.
SaveBuffer SaveBuffer::fromBytes(const std::uint8_t (&bytes)[kSaveBlockSize]) {
    SaveBuffer buffer;
    std::memcpy(buffer.data, bytes, kSaveBlockSize);
    return buffer;
}

// Goes through uint32 so a negative value keeps its two's-complement bytes: -1 is stored as FF FF
// FF FF, and takeInt32 turns those back into -1.
void SaveBuffer::putInt32(std::int32_t value) { putBytes(*this, std::uint32_t(value), 4); }
void SaveBuffer::putInt64(std::int64_t value) { putBytes(*this, std::uint64_t(value), 8); }
void SaveBuffer::putFlag(bool value) { putBytes(*this, value ? 1 : 0, 1); }
std::int32_t SaveBuffer::takeInt32() { return std::int32_t(std::uint32_t(takeBytes(*this, 4))); }
std::int64_t SaveBuffer::takeInt64() { return std::int64_t(takeBytes(*this, 8)); }
// Any nonzero byte reads as true. takeByte gives the raw byte to callers that must tell 1 from
// other values.
bool SaveBuffer::takeFlag() { return takeByte() != 0; }
std::uint8_t SaveBuffer::takeByte() { return std::uint8_t(takeBytes(*this, 1)); }

bool SaveBuffer::writeToFile(const std::string& path) const {
    if (path.empty()) {
        return false;
    }
    const std::string temporary = temporarySavePath(path);
    // A failed temporary write leaves the file at path as it was.
    if (!writeWholeFile(temporary, data, kSaveBlockSize)) {
        return false;
    }
    // rename replaces path in one step, so a reader sees either the old block or the new one,
    // never a mix.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    syncFolderOf(path);
    return true;
}

std::string temporarySavePath(const std::string& path) { return path + ".tmp"; }

// The run form is a flag, two int32, a flag and six int32: 1 + 8 + 1 + 24 = 34 bytes, which is
// kRunFormSize.
void writeRunStats(SaveBuffer& buffer, const RunStats& stats) {
    buffer.putFlag(stats.valid);
    buffer.putInt32(stats.startWave);
    buffer.putInt32(stats.lastWave);
    buffer.putFlag(stats.completed);
    buffer.putInt32(stats.zones);
    buffer.putInt32(stats.maxMultiplier);
    buffer.putInt32(stats.kills);
    buffer.putInt32(stats.superbeamsUsed);
    buffer.putInt32(stats.trinketsCollected);
    buffer.putInt32(stats.trinketsSpawned);
}

// Fields must be taken in exactly the order writeRunStats puts them.
void readRunStats(SaveBuffer& buffer, RunStats& stats) {
    stats.valid = buffer.takeFlag();
    stats.startWave = buffer.takeInt32();
    stats.lastWave = buffer.takeInt32();
    stats.completed = buffer.takeFlag();
    stats.zones = buffer.takeInt32();
    stats.maxMultiplier = buffer.takeInt32();
    stats.kills = buffer.takeInt32();
    stats.superbeamsUsed = buffer.takeInt32();
    stats.trinketsCollected = buffer.takeInt32();
    stats.trinketsSpawned = buffer.takeInt32();
}
