// Fuzz target: the PNG decoder over a file held in memory.
#include "fuzz/fuzz_targets.h"

#include "engine/texture.h"
#include "support/memory_resource.h"

#include <cstdlib>

int fuzzPngDecoder(const std::uint8_t* data, std::size_t size) {
    MemoryResource resource(std::vector<unsigned char>(data, data + size));
    int width = 0;
    int height = 0;
    unsigned char* pixels = nullptr;
    if (decodePng(&resource, &width, &height, &pixels)) {
        if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
            abort();
        }
        // The last row must be there in full.
        volatile unsigned char last = pixels[std::size_t(width) * std::size_t(height) * 4 - 1];
        (void)last;
        free(pixels);
    }
    return 0;
}

GLOAMRUSH_FUZZ_MAIN(fuzzPngDecoder)
