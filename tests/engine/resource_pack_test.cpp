// Folder and zip-archive resource packs: choosing the form, finding files, reading them.
#include "engine/resource_pack.h"

#include "engine/log.h"
#include "support/pack_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Closes each pack before freeing it, so every PackPtr in these tests runs close() then delete;
// the non-zip test calls close() itself first and relies on this second close being harmless.
struct PackCloser {
    void operator()(ResourcePack* pack) const {
        pack->close();
        delete pack;
    }
};
using PackPtr = std::unique_ptr<ResourcePack, PackCloser>;

// The whole content of a file of the pack, or "<missing>".
std::string readAll(ResourcePack* pack, const std::string& name) {
    // A null resource means the name was not found, which is why an empty file comes back as ""
    // and not as "<missing>".
    Resource* resource = pack->open(name);
    if (resource == nullptr) {
        return "<missing>";
    }
    // The buffer is sized from size() and then cut down to what read() returned. A corrupt entry
    // that reads 0 bytes therefore gives "" instead of trailing zero bytes.
    std::string bytes(size_t(resource->size()), '\0');
    const int got = resource->read(bytes.data(), 1, int(bytes.size()));
    resource->close();
    delete resource;
    bytes.resize(size_t(got));
    return bytes;
}

class ResourcePackTest : public ::testing::Test {
protected:
    // The folder form lives at scratch/data/gfx/ and the archive form at scratch/data/gfx.tvk.
    // openGfx asks only for "data/gfx", and the tests expect either form to be found from that one
    // name.
    std::string folder(const std::string& relative) const { return scratch.file("data/gfx/" + relative); }
    std::string archivePath() const { return scratch.file("data/gfx.tvk"); }
    PackPtr openGfx() const { return PackPtr(openResourcePack(scratch.path, "data/gfx")); }

    ScratchDir scratch;
};

TEST_F(ResourcePackTest, FolderPackReadsFilesAndTheirSizes) {
    ASSERT_TRUE(writeFile(folder("game.png"), "sprite sheet"));
    ASSERT_TRUE(writeFile(folder("fonts/ui.ttf"), "glyphs"));
    ASSERT_TRUE(writeFile(folder("empty.bin"), ""));
    PackPtr pack = openGfx();
    ASSERT_NE(pack, nullptr);
    // This confirms that a plain directory produced the folder form and not the archive form.
    ASSERT_NE(dynamic_cast<FileResourcePack*>(pack.get()), nullptr);

    EXPECT_EQ(readAll(pack.get(), "game.png"), "sprite sheet");
    EXPECT_EQ(readAll(pack.get(), "fonts/ui.ttf"), "glyphs");
    Resource* empty = pack->open("empty.bin");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->size(), 0);
    empty->close();
    delete empty;
}

TEST_F(ResourcePackTest, FolderPackFindsNamesExactlyFirstThenIgnoringCase) {
    ASSERT_TRUE(writeFile(folder("Sprites/Game.PNG"), "mixed"));
    ASSERT_TRUE(writeFile(folder("help.png"), "lower"));
    ASSERT_TRUE(writeFile(folder("HELP.png"), "upper"));
    PackPtr pack = openGfx();
    ASSERT_NE(pack, nullptr);

    struct Case {
        const char* asked;
        const char* expected;
    };
    // "Help.png" matches both HELP.png and help.png when case is ignored. "HELP.png" sorts first
    // because 'H' (0x48) is below 'h' (0x68).
    const Case cases[] = {
        {"Sprites/Game.PNG", "mixed"},
        {"sprites/game.png", "mixed"},
        {"SPRITES/GAME.PNG", "mixed"},
        {"help.png", "lower"},
        {"HELP.png", "upper"},
        {"Help.png", "upper"},  // no exact match: the smallest matching name, "HELP.png"
        {"sprites/other.png", "<missing>"},
        {"missing.png", "<missing>"},
        {"Sprites", "<missing>"},  // a folder is not a file
        {"", "<missing>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readAll(pack.get(), c.asked), c.expected) << c.asked;
    }
}

TEST_F(ResourcePackTest, MissingPackIsNullAndLogged) {
    const std::string logPath = scratch.file("log.txt");
    // The log is opened before the failing open and closed before it is read back, so the file
    // holds the message when it is checked. The expected text includes the trailing newline.
    openLog(logPath.c_str());
    ResourcePack* pack = openResourcePack(scratch.path, "data/audio");
    closeLog();

    EXPECT_EQ(pack, nullptr);
    EXPECT_NE(readFile(logPath).find("Could not open resource pack: data/audio at path: " + scratch.path + "\n"),
              std::string::npos);
}

TEST_F(ResourcePackTest, FolderWinsOverArchiveOfTheSameName) {
    ASSERT_TRUE(writeFile(folder("which.txt"), "folder"));
    // Both forms exist under the same name here, and the folder's content is the one expected.
    ASSERT_TRUE(writeZip(archivePath(), {{"which.txt", "archive"}}));
    PackPtr pack = openGfx();
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(readAll(pack.get(), "which.txt"), "folder");
}

TEST_F(ResourcePackTest, ArchivePackFindsEntriesIgnoringCase) {
    // Archive matching ignores case but still needs the whole path: "ui.ttf" without "fonts/" and
    // the prefix "game.pn" are both missing.
    ASSERT_TRUE(writeZip(archivePath(), {{"GAME.PNG", "sheet"}, {"fonts/Ui.ttf", "glyphs"}, {"empty.bin", ""}}));
    PackPtr pack = openGfx();
    ASSERT_NE(pack, nullptr);
    ASSERT_NE(dynamic_cast<ArchiveResourcePack*>(pack.get()), nullptr);

    struct Case {
        const char* asked;
        const char* expected;
    };
    const Case cases[] = {
        {"GAME.PNG", "sheet"}, {"game.png", "sheet"},      {"Game.Png", "sheet"},
        {"fonts/ui.ttf", "glyphs"}, {"FONTS/UI.TTF", "glyphs"}, {"empty.bin", ""},
        {"game.pn", "<missing>"}, {"ui.ttf", "<missing>"},   {"", "<missing>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readAll(pack.get(), c.asked), c.expected) << c.asked;
    }
}

// The same reads on both forms of a pack.
class PackFormTest : public ResourcePackTest, public ::testing::WithParamInterface<bool> {
protected:
    // When the parameter is true an archive is written, otherwise a folder, so each TEST_P runs
    // once per form. EXPECT_TRUE is used because gtest's ASSERT macros cannot appear in a function
    // that returns a value.
    PackPtr makePack(const std::string& name, const std::string& bytes) {
        if (GetParam()) {
            EXPECT_TRUE(writeZip(archivePath(), {{name, bytes}}));
        } else {
            EXPECT_TRUE(writeFile(folder(name), bytes));
        }
        return openGfx();
    }
};

TEST_P(PackFormTest, ShortReadsGiveWhatIsLeftThenNothing) {
    PackPtr pack = makePack("music.ogg", "0123456789");
    ASSERT_NE(pack, nullptr);
    Resource* resource = pack->open("music.ogg");
    ASSERT_NE(resource, nullptr);
    // These are the 10 bytes "0123456789".
    EXPECT_EQ(resource->size(), 10);

    char buffer[32] = {};
    EXPECT_EQ(resource->read(buffer, 1, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(resource->size(), 10) << "size does not move the read position";
    // After 4 bytes have been read, asking for 32 yields only the 6 that are left. The next read
    // at the end yields 0.
    EXPECT_EQ(resource->read(buffer, 1, 32), 6);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_EQ(resource->read(buffer, 1, 32), 0);
    resource->close();
    delete resource;
}

TEST_P(PackFormTest, ReadCountsBytesAndRefusesNonsenseSizes) {
    PackPtr pack = makePack("cue.wav", "RIFFWAVEfmt ");
    ASSERT_NE(pack, nullptr);
    Resource* resource = pack->open("cue.wav");
    ASSERT_NE(resource, nullptr);

    char buffer[16] = {};
    // Two items of 4 bytes each are reported as 8.
    EXPECT_EQ(resource->read(buffer, 4, 2), 8) << "the result counts bytes, not items";
    EXPECT_EQ(std::string(buffer, 8), "RIFFWAVE");
    // The refused reads also leave the position alone, because the following 4-byte read returns
    // bytes 8 to 11, "fmt ".
    EXPECT_EQ(resource->read(buffer, -1, 4), 0);
    EXPECT_EQ(resource->read(buffer, 1, -4), 0);
    EXPECT_EQ(resource->read(buffer, 4, 1), 4);
    EXPECT_EQ(std::string(buffer, 4), "fmt ");
    resource->close();
    EXPECT_EQ(resource->read(buffer, 1, 4), 0) << "a closed resource reads nothing";
    // After close, size() reports 0 as well as read().
    EXPECT_EQ(resource->size(), 0);
    delete resource;
}

TEST_P(PackFormTest, ClosingAResourceLeavesThePackUsable) {
    PackPtr pack = makePack("a.txt", "alpha");
    ASSERT_NE(pack, nullptr);
    // Repeating the hit and the miss three times checks that opening, closing and deleting
    // resources, and failed lookups, leave the pack able to serve more reads.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(readAll(pack.get(), "a.txt"), "alpha") << "round " << round;
        EXPECT_EQ(readAll(pack.get(), "b.txt"), "<missing>");
    }
}

// The name generator gives the instantiated tests the suffixes Folder and Archive instead of 0 and
// 1.
INSTANTIATE_TEST_SUITE_P(FolderAndArchive, PackFormTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Archive" : "Folder"; });

TEST_F(ResourcePackTest, ArchiveThatIsNotAZipHasNoFiles) {
    ASSERT_TRUE(writeFile(archivePath(), "this is not a zip archive at all"));
    PackPtr pack = openGfx();
    // A file that is not a zip still produces a non-null pack; it simply contains no files.
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->open("game.png"), nullptr);
    pack->close();  // closing twice (again in the deleter) must be harmless
}

TEST_F(ResourcePackTest, CorruptArchiveEntryReadsAsNoBytesNotAnError) {
    // Random-looking text so that the deflated data is long enough to damage.
    std::string text;
    // A fixed seed makes the 4000 letters the same on every run. Each letter comes from the
    // generator's bits 16 and up, taken modulo 26.
    unsigned seed = 12345;
    for (int i = 0; i < 4000; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += char('a' + (seed >> 16) % 26);
    }
    ASSERT_TRUE(writeZip(archivePath(), {{"noise.txt", text}}));
    std::string zip = readFile(archivePath());
    // The local header is 30 bytes plus the name; the deflated data follows. 0xFF starts a
    // block of the reserved type, which inflate rejects.
    const size_t dataStart = 30 + strlen("noise.txt");
    ASSERT_GT(zip.size(), dataStart + 64);
    std::memset(zip.data() + dataStart, 0xFF, 16);
    ASSERT_TRUE(writeFile(archivePath(), zip));

    PackPtr pack = openGfx();
    ASSERT_NE(pack, nullptr);
    Resource* resource = pack->open("noise.txt");
    // Open is expected to succeed despite the damage; the corruption shows only when reading.
    ASSERT_NE(resource, nullptr);
    std::vector<char> buffer(text.size());
    // The damaged stream is expected to read back 0 bytes rather than partial text or a failure.
    EXPECT_EQ(resource->read(buffer.data(), 1, int(buffer.size())), 0);
    resource->close();
    delete resource;
}

TEST(ResourceBaseTest, BaseClassesHaveNothing) {
    // The bare base classes can be built directly: reads give 0, size is 0 and lookups give null.
    Resource resource;
    char buffer[4];
    EXPECT_EQ(resource.read(buffer, 1, 4), 0);
    EXPECT_EQ(resource.size(), 0);
    ResourcePack pack;
    EXPECT_EQ(pack.open("anything"), nullptr);
}

} // namespace
