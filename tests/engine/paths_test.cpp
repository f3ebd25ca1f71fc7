// Per-user paths and the Linux platform layer behind them.
#include "engine/paths.h"
#include "engine/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Every path in these tests lies under $HOME; it must be set, since a null from getenv cannot
// build a std::string.
std::string home() { return getenv("HOME"); }

// Creates ~/.config first, then writes the file; the temporary stream is closed at the end of the
// statement, so the next userFilePath call reads the new content.
void writeUserDirs(const std::string& content) {
    platformCreateDirectories(home() + "/.config");
    std::ofstream(home() + "/.config/user-dirs.dirs") << content;
}

} // namespace

TEST(UserFilePath, CreatesTheFolderInDocumentsAndKeepsAnExistingOne) {
    // The first call creates Documents/GLOAMRUSH; the later call must keep the file written into
    // it.
    const std::string path = userFilePath("GLOAMRUSH", "settings2.dat");
    EXPECT_EQ(path, home() + "/Documents/GLOAMRUSH/settings2.dat");
    EXPECT_TRUE(platformIsDirectory(home() + "/Documents/GLOAMRUSH"));
    std::ofstream(path) << "kept";
    EXPECT_EQ(userFilePath("GLOAMRUSH", "log.txt"), home() + "/Documents/GLOAMRUSH/log.txt");
    EXPECT_TRUE(platformIsFile(path));
}

TEST(UserFilePath, FollowsTheUserDirsDocumentsEntry) {
    struct Case {
        std::string line;
        std::string expectedDocuments;
    };
    // $HOME is expanded and an absolute path taken as it stands; an entry naming the home folder
    // itself, an unquoted relative value or no entry at all falls back to Documents.
    const Case cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", home() + "/Dokumente"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"" + home() + "/abs/docs\"\n",
         home() + "/abs/docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", home() + "/Documents"},        // disabled: points at home
        {"XDG_DOCUMENTS_DIR=relative/path\n", home() + "/Documents"},     // malformed
        {"", home() + "/Documents"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        writeUserDirs(c.line);
        EXPECT_EQ(userFilePath("GLOAMRUSH", "log.txt"), c.expectedDocuments + "/GLOAMRUSH/log.txt");
    }
}

TEST(UserFilePath, IsEmptyWhenTheFolderCannotBeMade) {
    // A file where the Documents folder should be.
    std::ofstream(home() + "/Documents") << "not a folder";
    // The folder cannot be made over a file, so the result is an empty string rather than a path
    // that cannot be written.
    EXPECT_EQ(userFilePath("GLOAMRUSH", "log.txt"), "");
}

TEST(UserFilePath, RejectsPathsTooLongForTheEngine) {
    // An 1100-character folder name or file name is refused with an empty string.
    EXPECT_EQ(userFilePath(std::string(1100, 'x'), "log.txt"), "");
    EXPECT_EQ(userFilePath("GLOAMRUSH", std::string(1100, 'f')), "");
}

TEST(ExecutableDirectory, IsTheFolderOfTheRunningProgram) {
    const std::string directory = executableDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_NE(directory.back(), '/');
    EXPECT_TRUE(platformIsDirectory(directory));
    EXPECT_EQ(resourceBasePath(), directory);
    char self[4096] = {};
    // readlink adds no terminator; the zeroed array and the size minus one keep one in place.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // rfind from position 0 is a prefix check: the executable lies inside that directory.
    EXPECT_EQ(std::string(self).rfind(directory + "/", 0), 0u);
}

TEST(Platform, CreatesNestedDirectoriesAndTellsFilesFromFolders) {
    const std::string nested = home() + "/a/b/c";
    EXPECT_TRUE(platformCreateDirectories(nested));
    EXPECT_TRUE(platformCreateDirectories(nested));   // existing is fine
    EXPECT_TRUE(platformIsDirectory(nested));
    EXPECT_FALSE(platformIsFile(nested));
    std::ofstream(nested + "/f") << "x";
    EXPECT_TRUE(platformIsFile(nested + "/f"));
    EXPECT_FALSE(platformIsDirectory(nested + "/f"));
    EXPECT_FALSE(platformIsFile(nested + "/missing"));
    // An empty path is refused.
    EXPECT_FALSE(platformCreateDirectories(""));
    // A separator is added only when the first part lacks one.
    EXPECT_EQ(platformJoinPath("a/", "b"), "a/b");
    EXPECT_EQ(platformJoinPath("a", "b"), "a/b");
}
