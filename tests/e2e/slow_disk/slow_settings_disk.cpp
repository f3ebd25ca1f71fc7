// Preloaded into the game by the fault tests: flushing or syncing a settings file ("settings2.dat"
// or its temporary) first waits SLOW_SETTINGS_DISK_MS milliseconds, as on a slow disk, so that a
// kill can be aimed inside a save. Everything else passes straight through.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

const char* const kSettingsName = "settings2.dat";

bool isSettingsFile(int descriptor) {
    if (descriptor < 0) {
        return false;
    }
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    char target[4096];
    const ssize_t length = readlink(link, target, sizeof target - 1);
    if (length <= 0) {
        return false;
    }
    target[length] = '\0';
    const char* slash = std::strrchr(target, '/');
    const char* name = slash != nullptr ? slash + 1 : target;
    return std::strncmp(name, kSettingsName, std::strlen(kSettingsName)) == 0;
}

void waitLikeASlowDisk(int descriptor) {
    const char* setting = std::getenv("SLOW_SETTINGS_DISK_MS");
    const long milliseconds = setting != nullptr ? std::atol(setting) : 0;
    if (milliseconds <= 0 || !isSettingsFile(descriptor)) {
        return;
    }
    timespec time = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&time, &time) != 0) {
    }
}

template <typename Function>
Function nextDefinition(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fflush(FILE* stream) {
    static const auto realFflush = nextDefinition<int (*)(FILE*)>("fflush");
    if (stream != nullptr) {
        waitLikeASlowDisk(fileno(stream));
    }
    return realFflush(stream);
}

extern "C" int fsync(int descriptor) {
    static const auto realFsync = nextDefinition<int (*)(int)>("fsync");
    waitLikeASlowDisk(descriptor);
    return realFsync(descriptor);
}
