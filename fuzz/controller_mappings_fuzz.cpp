// Fuzz target: "controllers.txt" handed to SDL's game-controller mapping reader, as at start-up.
#include "fuzz/fuzz_targets.h"

#include <SDL.h>

int fuzzControllerMappings(const std::uint8_t* data, std::size_t size) {
    SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(data, int(size)), 1);
    return 0;
}

GLOAMRUSH_FUZZ_MAIN(fuzzControllerMappings)
