// The settings block: little-endian values at the position, bounds, run form and safe replacement.
#include "app/save_buffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Reads the whole file as raw bytes, with no newline translation, so the size check sees exactly
// what was written.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

// Checks that values are packed back to back: four bytes for the int32, one for each flag and
// eight for the int64.
TEST(SaveBuffer, AppendsLittleEndianWithoutPadding) {
    SaveBuffer buffer = SaveBuffer::forWriting();
    EXPECT_EQ(buffer.mode, 1);
    EXPECT_EQ(buffer.capacity, 512);
    buffer.putInt32(-2);
    buffer.putFlag(true);
    buffer.putInt64(0x0102030405060708LL);
    buffer.putFlag(false);
    // 4 + 1 + 8 + 1 = 14 bytes written, with no alignment gaps.
    EXPECT_EQ(buffer.position, 14);
    const std::uint8_t expected[] = {0xfe, 0xff, 0xff, 0xff, 0x01, 0x08, 0x07, 0x06,
                                     0x05, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00};
    // The fifteenth byte, index 14, is past the last write and must still be zero.
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(buffer.data[i], expected[i]) << "byte " << i;
    }

    // A buffer built from the written bytes is in read mode and returns the same values in the
    // same order.
    SaveBuffer reading = SaveBuffer::fromBytes(buffer.data);
    EXPECT_EQ(reading.mode, 0);
    EXPECT_EQ(reading.takeInt32(), -2);
    EXPECT_TRUE(reading.takeFlag());
    EXPECT_EQ(reading.takeInt64(), 0x0102030405060708LL);
    EXPECT_FALSE(reading.takeFlag());
}

// The block holds 512 bytes, so a value that does not fit whole is refused and the position does
// not move.
TEST(SaveBuffer, NeverWritesOrReadsPastTheBlock) {
    SaveBuffer buffer = SaveBuffer::forWriting();
    buffer.position = 510;
    // Only two bytes are left at 510, so this four-byte write is refused and nothing reaches the
    // data.
    buffer.putInt32(0x11223344);
    EXPECT_EQ(buffer.position, 510);
    EXPECT_EQ(buffer.data[510], 0);
    // A read past the end gives 0 rather than touching bytes beyond the block.
    EXPECT_EQ(buffer.takeInt64(), 0);
    // Flags fill 510 and 511; the third has no room and leaves the position at 512.
    buffer.putFlag(true);
    buffer.putFlag(true);
    buffer.putFlag(true);
    EXPECT_EQ(buffer.position, 512);
}

// The run form is 1 (valid) + 4 + 4 + 1 (completed) + 6 × 4 = 34 bytes, in declaration order.
TEST(SaveBuffer, RunFormIsThirtyFourBytesInFieldOrder) {
    RunStats run;
    run.valid = true;
    run.startWave = 0x01020304;
    run.lastWave = 0x05060708;
    run.completed = true;
    run.zones = 0x090a0b0c;
    run.maxMultiplier = 0x0d0e0f10;
    run.kills = 0x11121314;
    run.superbeamsUsed = 0x15161718;
    run.trinketsCollected = 0x191a1b1c;
    run.trinketsSpawned = 0x1d1e1f20;
    SaveBuffer buffer = SaveBuffer::forWriting();
    // Starting at offset 3 shows the form does not depend on where it begins in the block.
    buffer.position = 3;
    writeRunStats(buffer, run);
    EXPECT_EQ(buffer.position, 3 + kRunFormSize);
    const std::uint8_t expected[kRunFormSize] = {
        0x01, 0x04, 0x03, 0x02, 0x01, 0x08, 0x07, 0x06, 0x05, 0x01, 0x0c, 0x0b,
        0x0a, 0x09, 0x10, 0x0f, 0x0e, 0x0d, 0x14, 0x13, 0x12, 0x11, 0x18, 0x17,
        0x16, 0x15, 0x1c, 0x1b, 0x1a, 0x19, 0x20, 0x1f, 0x1e, 0x1d};
    for (int i = 0; i < kRunFormSize; ++i) {
        EXPECT_EQ(buffer.data[3 + i], expected[i]) << "run byte " << i;
    }
    SaveBuffer reading = SaveBuffer::fromBytes(buffer.data);
    reading.position = 3;
    RunStats back;
    readRunStats(reading, back);
    EXPECT_EQ(back, run);
}

// The file sits under HOME and is filled beforehand with 900 bytes, more than one block.
TEST(SaveBuffer, WritingReplacesTheWholeFileAndLeavesNoTemporary) {
    const std::string folder = std::string(getenv("HOME")) + "/save-buffer";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/block.dat";
    std::ofstream(path, std::ios::binary) << std::string(900, 'x');   // longer than a block

    SaveBuffer buffer = SaveBuffer::forWriting();
    buffer.putInt32(7);
    ASSERT_TRUE(buffer.writeToFile(path));
    const std::vector<std::uint8_t> bytes = fileBytes(path);
    // Exactly 512 bytes means the older, longer contents were replaced rather than overwritten in
    // place.
    ASSERT_EQ(bytes.size(), 512u);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[511], 0);
    // The temporary file used for the replacement must be gone after a successful write.
    EXPECT_FALSE(std::filesystem::exists(temporarySavePath(path)));
    // An empty path must fail rather than write anywhere.
    EXPECT_FALSE(buffer.writeToFile(""));
}
