// The asset tool: draws the graphics pack and synthesises the audio pack into a data folder.
#include "tools/about_page.h"
#include "tools/audio_pack.h"
#include "tools/gfx_pack.h"
#include "tools/pack_archive.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

void printUsage() {
    std::fprintf(stderr, "usage: gloamrush_assets <out-data-dir> [--archive]\n"
                         "  writes <out-data-dir>/gfx/, <out-data-dir>/audio/ and <out-data-dir>/about/;\n"
                         "  --archive also writes <out-data-dir>/gfx.tvk and <out-data-dir>/audio.tvk\n");
}

bool parseArguments(int argc, char** argv, std::string& outDirectory, bool& archive) {
    archive = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--archive") == 0) {
            archive = true;
        } else if (argv[i][0] == '-' || !outDirectory.empty()) {
            return false;
        } else {
            outDirectory = argv[i];
        }
    }
    return !outDirectory.empty();
}

std::string childPath(const std::string& directory, const char* name) {
    return (std::filesystem::path(directory) / name).string();
}

bool writeAudio(const std::string& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (!std::filesystem::is_directory(directory, error)) {
        std::fprintf(stderr, "gloamrush_assets: cannot create %s\n", directory.c_str());
        return false;
    }
    if (!writeAudioPack(directory)) {
        std::fprintf(stderr, "gloamrush_assets: the audio pack could not be written to %s\n", directory.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string outDirectory;
    bool archive = false;
    if (!parseArguments(argc, argv, outDirectory, archive)) {
        printUsage();
        return 2;
    }
    const std::string gfx = childPath(outDirectory, "gfx");
    const std::string audio = childPath(outDirectory, "audio");
    if (!writeGfxPack(gfx, defaultFontDirectory()) || !writeAudio(audio)) {
        return 1;
    }
    if (!writeAboutPage(childPath(outDirectory, "about"))) {
        std::fprintf(stderr, "gloamrush_assets: the maker's page could not be written\n");
        return 1;
    }
    if (archive && (!writePackArchive(gfx, childPath(outDirectory, "gfx.tvk")) ||
                    !writePackArchive(audio, childPath(outDirectory, "audio.tvk")))) {
        return 1;
    }
    return 0;
}
