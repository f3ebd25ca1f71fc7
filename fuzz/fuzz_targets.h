// Entry points of the fuzzed loaders: each is the body of one libFuzzer target and is replayed
// over its corpus by the regression tests.
#pragma once

#include <cstddef>
#include <cstdint>

int fuzzWavParser(const std::uint8_t* data, std::size_t size);
int fuzzPngDecoder(const std::uint8_t* data, std::size_t size);
int fuzzZipPack(const std::uint8_t* data, std::size_t size);
int fuzzMusicStream(const std::uint8_t* data, std::size_t size);
int fuzzFontLoading(const std::uint8_t* data, std::size_t size);
int fuzzSettingsFile(const std::uint8_t* data, std::size_t size);
int fuzzControllerMappings(const std::uint8_t* data, std::size_t size);

// The libFuzzer entry of a target; left out when the targets are linked together for replay.
#ifdef GLOAMRUSH_FUZZ_REPLAY
#define GLOAMRUSH_FUZZ_MAIN(entry)
#else
#define GLOAMRUSH_FUZZ_MAIN(entry)                                                              \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {         \
        return entry(data, size);                                                               \
    }
#endif
