// Fuzz target: the WAV parser over a file held in memory.
#include "fuzz/fuzz_targets.h"

#include "engine/sound.h"
#include "support/memory_resource.h"

#include <cstdlib>

int fuzzWavParser(const std::uint8_t* data, std::size_t size) {
    MemoryResource resource(std::vector<unsigned char>(data, data + size));
    WavData wav;
    if (parseWav(&resource, wav)) {
        // Touch every sample byte the parser claims, so a short block shows up under ASan.
        volatile unsigned char sum = 0;
        for (std::uint32_t i = 0; i < wav.sampleBytes; ++i) {
            sum = sum + wav.samples[i];
        }
        (void)alFormatFor(wav.channels, wav.bitsPerSample);
        free(wav.samples);
    }
    return 0;
}

GLOAMRUSH_FUZZ_MAIN(fuzzWavParser)
