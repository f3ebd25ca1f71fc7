// Tests of the pack archive writer: the zip holds the folder's files, is the same on every run,
// and a write that fails leaves no archive behind.
#include "tools/pack_archive.h"

#include "engine/random.h"
#include "support/pack_fixture.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unzip.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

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

// While it lives, no file this process writes may grow past `bytes`: a disk that fills up halfway
// through a write. A write past the limit then fails (EFBIG) instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool ok = false;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

TEST(PackArchiveTest, AWriteThatFailsHalfwayReturnsFalseAndLeavesNoArchive) {
    ScratchDir dir;
    fillPack(dir);
    // Noise deflate cannot shrink: the archive outgrows the limit below many times over.
    seedRandom(7);
    std::string noise(96 * 1024, '\0');
    for (char& byte : noise) {
        byte = char(randomValue() & 0xff);
    }
    ASSERT_TRUE(writeFile(dir.file("pack/noise.bin"), noise));
    const std::string out = dir.file("out");
    ASSERT_TRUE(std::filesystem::create_directories(out));
    const std::string archive = dir.file("out/pack.tvk");
    // An archive of an earlier run is there too: it must not pass for this one.
    ASSERT_TRUE(writePackArchive(dir.file("pack"), archive));
    constexpr rlim_t kLimit = 16 * 1024;
    ASSERT_GT(std::filesystem::file_size(archive), 4 * kLimit);
    bool written = true;
    {
        FileSizeLimit limit(kLimit);
        ASSERT_TRUE(limit.ok);
        written = writePackArchive(dir.file("pack"), archive);
    }
    EXPECT_FALSE(written);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{});
    // With room again the same call succeeds: the failure was the disk, not the folder.
    ASSERT_TRUE(writePackArchive(dir.file("pack"), archive));
    std::map<std::string, std::string> entries;
    ASSERT_TRUE(readZip(archive, entries));
    EXPECT_EQ(entries["noise.bin"], noise);
}

} // namespace
