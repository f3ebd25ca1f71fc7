// Replays every fuzz target over its corpus (seeds and every crash input found) in the normal
// sanitizer build, so a loader that once crashed stays fixed.
#include "fuzz/fuzz_targets.h"

#include "engine/font_stash.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The name is both the corpus folder name and the test name; the entry takes raw bytes and must
// return 0 for every input.
struct FuzzTarget {
    const char* name;
    int (*entry)(const std::uint8_t* data, std::size_t size);
};

// Each entry becomes one instance of the parameterized test, so a target listed here also needs a
// corpus folder of the same name holding at least one input.
const FuzzTarget kTargets[] = {
    {"wav_fuzz", fuzzWavParser},
    {"png_fuzz", fuzzPngDecoder},
    {"zip_pack_fuzz", fuzzZipPack},
    {"music_fuzz", fuzzMusicStream},
    {"font_fuzz", fuzzFontLoading},
    {"settings_fuzz", fuzzSettingsFile},
    {"controller_mappings_fuzz", fuzzControllerMappings},
};

// Lets googletest print the parameter by its name instead of its raw bytes.
void PrintTo(const FuzzTarget& target, std::ostream* out) {
    *out << target.name;
}

std::filesystem::path corpusFolder(const std::string& target) {
    return std::filesystem::path(GLOAMRUSH_FUZZ_CORPUS_DIR) / target;
}

std::vector<unsigned char> readBytes(const std::filesystem::path& path) {
    // Binary mode keeps the bytes exactly as stored; the whole file is read into the vector.
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class FuzzCorpusTest : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzCorpusTest, EveryCorpusInputRunsCleanly) {
    const FuzzTarget& target = GetParam();
    int inputs = 0;
    // directory_iterator throws if the folder does not exist, so a missing corpus fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(corpusFolder(target.name))) {
        // Subfolders and other non-file entries are skipped and not counted.
        if (!entry.is_regular_file()) {
            continue;
        }
        // Tags every failure below with the input file's path.
        SCOPED_TRACE(entry.path().string());
        const std::vector<unsigned char> bytes = readBytes(entry.path());
        EXPECT_EQ(target.entry(bytes.data(), bytes.size()), 0);
        ++inputs;
    }
    // Keeps an empty or misnamed folder from passing with nothing run.
    EXPECT_GT(inputs, 0) << "no seeds for " << target.name;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpusTest, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.name); });

// The small seed font must load and draw, or the font target never gets past the bounds check.
TEST(FuzzSeedFontTest, TwoGlyphFontLoadsAndHasInk) {
    FontStash stash(nullptr, 256, 256);
    // addFont returns the new font's index, and the crash tests expect -1 on refusal; as the first
    // font here it must get 0.
    stash.state.font = stash.addFont("seed", readBytes(corpusFolder("font_fuzz") / "two_glyphs.ttf"));
    ASSERT_EQ(stash.state.font, 0);
    stash.state.size = 40.0f;
    float bounds[4] = {};
    // At size 40 the two glyphs must advance more than 20 units and their box must be over 10
    // high, so the outlines really parse into ink.
    EXPECT_GT(stash.textBounds(0.0f, 0.0f, "AV", bounds), 20.0f);
    EXPECT_GT(bounds[3] - bounds[1], 10.0f);
}

} // namespace
