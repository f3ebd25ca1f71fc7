// The 512-byte little-endian block of the settings file, and the run form of RunStats in it.
#pragma once

#include "game/run_stats.h"

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kSaveBlockSize = 512;
constexpr int kRunFormSize = 34;

// Values are appended or taken at `position` with no padding: int32 as 4 bytes, int64 as 8,
// flags as 1 (written 0 or 1, read as "not zero"). Past the end nothing is written and 0 is read.
struct SaveBuffer {
    int mode = 0;   // 1 writing, 0 reading
    std::uint8_t data[kSaveBlockSize] = {};
    int capacity = kSaveBlockSize;
    int position = 0;

    static SaveBuffer forWriting();
    static SaveBuffer fromBytes(const std::uint8_t (&bytes)[kSaveBlockSize]);

    void putInt32(std::int32_t value);
    void putInt64(std::int64_t value);
    void putFlag(bool value);
    std::int32_t takeInt32();
    std::int64_t takeInt64();
    bool takeFlag();
    // A flag's byte as it stands.
    std::uint8_t takeByte();

    // Replaces the file at path with all 512 bytes without ever leaving it half written: the
    // block goes to path + ".tmp" in the same folder, is flushed and synced, then renamed over
    // path. False (and path untouched) when any step fails or path is empty.
    bool writeToFile(const std::string& path) const;
};

// The name of the temporary file a save writes before renaming it over path.
std::string temporarySavePath(const std::string& path);

// One run in its 34-byte run form at the buffer's position.
void writeRunStats(SaveBuffer& buffer, const RunStats& stats);
void readRunStats(SaveBuffer& buffer, RunStats& stats);
