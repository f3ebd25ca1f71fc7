// Tests of the pack archive writer: the zip holds the folder's files and is the same on every run.
#include "tools/pack_archive.h"

#include "support/pack_fixture.h"

#include <gtest/gtest.h>
#include <unzip.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

namespace {

// Every entry of a zip archive by name; false when the archive or an entry cannot be read.
bool readZip(const std::string& path, std::map<std::string, std::string>& entries) {
    unzFile zip = unzOpen(path.c_str());
    if (zip == nullptr) {
        return false;
    }
    bool ok = true;
    for (int status = unzGoToFirstFile(zip); ok && status == UNZ_OK; status = unzGoToNextFile(zip)) {
        char name[256];
        unz_file_info info;
        ok = unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK &&
             unzOpenCurrentFile(zip) == UNZ_OK;
        if (!ok) {
            break;
        }
        std::string bytes(info.uncompressed_size, '\0');
        const int read = bytes.empty() ? 0 : unzReadCurrentFile(zip, bytes.data(), unsigned(bytes.size()));
        ok = read == int(bytes.size()) && unzCloseCurrentFile(zip) == UNZ_OK;
        entries[name] = bytes;
    }
    unzClose(zip);
    return ok;
}

void fillPack(const ScratchDir& dir) {
    ASSERT_TRUE(writeFile(dir.file("pack/b.png"), std::string(5000, 'b')));
    ASSERT_TRUE(writeFile(dir.file("pack/a.wav"), "RIFF-and-more"));
    ASSERT_TRUE(writeFile(dir.file("pack/empty.txt"), ""));
    ASSERT_TRUE(writeFile(dir.file("pack/sub/c.ogg"), "OggS"));
}

TEST(PackArchiveTest, HoldsEveryFileOfTheFolderUnderItsRelativeName) {
    ScratchDir dir;
    fillPack(dir);
    ASSERT_TRUE(writePackArchive(dir.file("pack"), dir.file("pack.tvk")));
    std::map<std::string, std::string> entries;
    ASSERT_TRUE(readZip(dir.file("pack.tvk"), entries));
    const std::map<std::string, std::string> expected = {
        {"a.wav", "RIFF-and-more"}, {"b.png", std::string(5000, 'b')}, {"empty.txt", ""}, {"sub/c.ogg", "OggS"}};
    EXPECT_EQ(entries, expected);
}

TEST(PackArchiveTest, SameFilesGiveTheSameBytes) {
    ScratchDir first;
    ScratchDir second;
    fillPack(first);
    fillPack(second);
    // The files' own dates must not reach the archive.
    std::error_code error;
    const std::string older = second.file("pack/b.png");
    std::filesystem::last_write_time(
        older, std::filesystem::last_write_time(older, error) - std::chrono::hours(24 * 400), error);
    ASSERT_FALSE(error);
    ASSERT_TRUE(writePackArchive(first.file("pack"), first.file("pack.tvk")));
    // A second write over an existing archive replaces it rather than appending.
    ASSERT_TRUE(writePackArchive(second.file("pack"), second.file("pack.tvk")));
    ASSERT_TRUE(writePackArchive(second.file("pack"), second.file("pack.tvk")));
    const std::string a = readFile(first.file("pack.tvk"));
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == readFile(second.file("pack.tvk")));
}

TEST(PackArchiveTest, MissingFolderFailsAndWritesNothing) {
    ScratchDir dir;
    EXPECT_FALSE(writePackArchive(dir.file("absent"), dir.file("absent.tvk")));
    EXPECT_TRUE(readFile(dir.file("absent.tvk")).empty());
}

} // namespace
