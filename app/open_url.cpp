// Opening a web page: hand the address to xdg-open as its own process, then leave full screen.
#include "app/open_url.h"

#include "app/settings.h"
#include "engine/log.h"
#include "engine/tavrik_app.h"
#include "engine/window.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

// Openers started and not yet collected.
std::vector<pid_t> gUrlOpeners;

void leaveFullscreen() {
    gSettings.fullscreen = false;
    if (gApp == nullptr || gApp->window == nullptr) {
        return;
    }
    if (!setWindowMode(false)) {
        gSettings.fullscreen = true;   // the mode that opened, for the next start
    }
}

// An argument list, never a shell: the address cannot run anything. The opener, and the browser
// it may start, keep none of the game's files open (its log, its packs) beyond the standard three,
// and run in a session of their own, so Ctrl+C in the game's terminal does not reach them. False,
// with the reason logged, when the opener could not be started.
bool startOpener(const std::string& address) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::string program = "xdg-open";
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        logMessage("Could not start xdg-open: %s", std::strerror(error));
        return false;
    }
    gUrlOpeners.push_back(pid);
    return true;
}

} // namespace

void openUrl(const std::string& address) {
    // Without an opener no page comes, and the game stays as it was.
    if (startOpener(address) && gSettings.fullscreen) {
        leaveFullscreen();
    }
}

void reapUrlOpeners() {
    for (std::size_t i = 0; i < gUrlOpeners.size();) {
        int status = 0;
        const pid_t result = waitpid(gUrlOpeners[i], &status, WNOHANG);
        const bool running = result == 0 || (result < 0 && errno == EINTR);
        if (running) {
            ++i;
            continue;
        }
        // Finished, or no longer ours to wait for.
        gUrlOpeners[i] = gUrlOpeners.back();
        gUrlOpeners.pop_back();
    }
}
