// The asset tool: draws the graphics pack and synthesises the audio pack into a data folder.
#include "tools/about_page.h"
#include "tools/audio_pack.h"
#include "tools/gfx_pack.h"
#include "tools/pack_archive.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace {

// Printed to stderr whenever parseArguments fails, including for a bad --jobs value.
void printUsage() {
    std::fprintf(stderr, "usage: gloamrush_assets <out-data-dir> [--archive] [--jobs N]\n"
                         "  writes <out-data-dir>/gfx/, <out-data-dir>/audio/ and <out-data-dir>/about/;\n"
                         "  --archive also writes <out-data-dir>/gfx.tvk and <out-data-dir>/audio.tvk;\n"
                         "  --jobs N composes the music on at most N threads (default: GLOAMRUSH_JOBS\n"
                         "  from the environment, else one per core)\n");
}

// jobs stays 0 until a valid --jobs value or defaultJobs fills it in.
struct Arguments {
    std::string outDirectory;
    bool archive = false;
    int jobs = 0;
};

// A whole number of at least 1, or 0.
int parseJobs(const char* text) {
    // end != text rejects text with no digits, and *end == '\0' rejects trailing characters, so
    // "8" gives 8 while "8x", "0", "" and "2000" all give 0.
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= 1 && value <= 1024 ? int(value) : 0;
}

// hardware_concurrency may report 0 when the count is unknown, so at least one thread is returned.
int everyCore() { return std::max(1, int(std::thread::hardware_concurrency())); }

// The build runs the tool with the job count in its environment rather than on its command line:
// the packs are the same bytes for any count, so a new count must not make them again.
int defaultJobs() {
    // A set but malformed variable yields 0, which parseArguments reports instead of falling back
    // to every core; an unset or empty one means every core.
    const char* jobs = std::getenv("GLOAMRUSH_JOBS");
    return jobs != nullptr && *jobs != '\0' ? parseJobs(jobs) : everyCore();
}

bool parseArguments(int argc, char** argv, Arguments& arguments) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--archive") == 0) {
            arguments.archive = true;
        } else if (std::strcmp(argv[i], "--jobs") == 0) {
            // A trailing --jobs with no value, or a value parseJobs rejects, is a usage error;
            // otherwise advancing i consumes the value.
            arguments.jobs = i + 1 < argc ? parseJobs(argv[++i]) : 0;
            if (arguments.jobs == 0) {
                return false;
            }
        } else if (argv[i][0] == '-' || !arguments.outDirectory.empty()) {
            return false;
        } else {
            arguments.outDirectory = argv[i];
        }
    }
    if (arguments.jobs == 0) {
        arguments.jobs = defaultJobs();
        if (arguments.jobs == 0) {
            std::fprintf(stderr, "gloamrush_assets: GLOAMRUSH_JOBS must be a whole number of at least 1\n");
            return false;
        }
    }
    return !arguments.outDirectory.empty();
}

std::string childPath(const std::string& directory, const char* name) {
    return (std::filesystem::path(directory) / name).string();
}

// With an error_code, create_directories reports instead of throwing and succeeds on an existing
// folder; the is_directory check catches both a failed create and a path that names a file.
bool writeAudio(const std::string& directory, int jobs) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (!std::filesystem::is_directory(directory, error)) {
        std::fprintf(stderr, "gloamrush_assets: cannot create %s\n", directory.c_str());
        return false;
    }
    if (!writeAudioPack(directory, jobs)) {
        std::fprintf(stderr, "gloamrush_assets: the audio pack could not be written to %s\n", directory.c_str());
        return false;
    }
    return true;
}

} // namespace

// Exit code 2 is a usage error and 1 a failed write; 0 comes only after every requested output is
// written.
int main(int argc, char** argv) {
    Arguments arguments;
    if (!parseArguments(argc, argv, arguments)) {
        printUsage();
        return 2;
    }
    const std::string& outDirectory = arguments.outDirectory;
    const std::string gfx = childPath(outDirectory, "gfx");
    const std::string audio = childPath(outDirectory, "audio");
    // The || short-circuits, so the audio pack is not made when the graphics pack fails.
    if (!writeGfxPack(gfx, defaultFontDirectory()) || !writeAudio(audio, arguments.jobs)) {
        return 1;
    }
    if (!writeAboutPage(childPath(outDirectory, "about"))) {
        std::fprintf(stderr, "gloamrush_assets: the maker's page could not be written\n");
        return 1;
    }
    // The archives are packed from the folders written above, so this step must follow them; a
    // failed gfx archive skips the audio one.
    if (arguments.archive && (!writePackArchive(gfx, childPath(outDirectory, "gfx.tvk")) ||
                              !writePackArchive(audio, childPath(outDirectory, "audio.tvk")))) {
        return 1;
    }
    return 0;
}
