// Reporting OpenAL failures on standard output.
#include "engine/openal_error.h"

#include <AL/al.h>

#include <cstdio>

void clearOpenAlError() {
    alGetError();
}

bool reportOpenAlError(const char* what) {
    // alGetError also resets OpenAL's error, so each error is reported only once.
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) {
        return false;
    }
    printf("%s, error code %x. \n", what, unsigned(error));
    fflush(stdout);
    return true;
}
