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

// An argument list, never a shell: the address cannot run anything. False, with the reason
// logged, when the opener could not be started.
bool startOpener(const std::string& address) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::string program = "xdg-open";
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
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
