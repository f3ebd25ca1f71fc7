// The real game executable as a child process of a test.
#include "game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

// The test process's own environment: gameEnvironment filters it for the game, and runProgram
// hands it unchanged to its children, so DISPLAY reaches xdotool.
extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The pointers point into the strings' own buffers, so `arguments` must outlive the result and
// stay unchanged while it is used. The closing nullptr ends the array, as the spawn calls require.
std::vector<char*> argumentPointers(std::vector<std::string>& arguments) {
    std::vector<char*> pointers;
    for (std::string& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// The name with its '=' kept, so "HOME" never matches "HOMEPATH": "HOME=/x" gives "HOME=". Without
// an '=', find returns npos, npos + 1 wraps to 0, and the result is empty.
std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('=') + 1); }

// The test's environment with HOME and the extras replacing theirs. Under AddressSanitizer the
// software GL driver is preloaded, as the test processes pin it, so the leak checker's
// suppressions can name what the driver keeps.
std::vector<std::string> gameEnvironment(const fs::path& home, const std::vector<std::string>& extras) {
    // Names to drop are stored as "NAME=", so nameOf gives them the same key as an inherited
    // "NAME=value" entry.
    std::vector<std::string> replaced;
    std::vector<std::string> removed;
    std::string preload;   // an extra LD_PRELOAD joins the driver's instead of replacing it
    for (const std::string& extra : extras) {
        if (extra.find('=') == std::string::npos) {
            removed.push_back(extra + "=");
        } else if (nameOf(extra) == "LD_PRELOAD=") {
            preload = extra.substr(nameOf(extra).size());
        } else {
            replaced.push_back(extra);
        }
    }
    replaced.push_back("HOME=" + home.string());
    // Copied so the test's own ASAN_OPTIONS are extended rather than lost; when unset, the
    // appended value starts with ':'.
    std::string asanOptions = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
#ifdef __SANITIZE_ADDRESS__
    const char* driver = "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so";
    if (fs::exists(driver)) {
        // The driver goes first and the extra after, joined by ':': an extra "LD_PRELOAD=/a.so"
        // becomes "LD_PRELOAD=<driver>:/a.so".
        preload = preload.empty() ? driver : std::string(driver) + ":" + preload;
        replaced.push_back("ASAN_OPTIONS=" + asanOptions + ":verify_asan_link_order=0");
    }
#endif
    if (!preload.empty()) {
        replaced.push_back("LD_PRELOAD=" + preload);
    }
    std::vector<std::string> environment;
    // Inherited entries keep their order unless a replaced or removed name matches; the
    // replacements follow at the end. An inherited LD_PRELOAD survives only when no preload was
    // built here.
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        const auto named = [&](const std::string& r) { return nameOf(r) == nameOf(entry); };
        const bool overridden = std::any_of(replaced.begin(), replaced.end(), named) ||
                                std::any_of(removed.begin(), removed.end(), named);
        if (!overridden) {
            environment.push_back(entry);
        }
    }
    environment.insert(environment.end(), replaced.begin(), replaced.end());
    return environment;
}

} // namespace

// The child's standard output goes to the pipe's write end; standard error is not captured.
bool runProgram(std::vector<std::string> arguments, std::string* output) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv = argumentPointers(arguments);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its copy of the write end, or read would never see end-of-file. All
    // output is drained before waitpid, so a child that fills the pipe cannot block forever.
    close(pipeEnds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; error == 0 && (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, std::size_t(n));
    }
    close(pipeEnds[0]);
    // When the spawn fails, the read loop is skipped and no child is waited for.
    if (error != 0) {
        return false;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (output != nullptr) {
        *output = text;
    }
    // A child killed by a signal counts as failure. The output is stored even when the exit status
    // is nonzero.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    return runProgram(arguments);
}

// A file that does not exist yet yields no lines, because the stream fails and getline stops at
// once.
std::vector<std::string> readLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool hasLine(const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

GameProcess::GameProcess(fs::path executablePath, fs::path homePath)
    : executable(std::move(executablePath)), home(std::move(homePath)),
      userFolder(home / "Documents" / "GLOAMRUSH"), outputPath(home / "game_output.txt") {}

GameProcess::~GameProcess() { killNow(); }

// posix_spawn does not search PATH, so `executable` must be a path. `environment` and `arguments`
// must stay alive until the spawn returns, because envp and argv point into them. Each start
// truncates outputPath, and standard error is duplicated onto the same file.
bool GameProcess::start(const std::vector<std::string>& extraEnvironment) {
    std::vector<std::string> environment = gameEnvironment(home, extraEnvironment);
    std::vector<std::string> arguments = {executable.string()};
    std::vector<char*> argv = argumentPointers(arguments);
    std::vector<char*> envp = argumentPointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int error = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        pid_ = -1;
    }
    return error == 0;
}

bool GameProcess::running() {
    // Once the game is reaped, status_ keeps its exit status for waitForExit.
    if (pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == pid_) {
        pid_ = -1;   // collected: never signal a number that may be reused
    }
    return pid_ > 0;
}

bool GameProcess::waitForLogLine(const std::string& text, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        // Liveness is sampled before the log is read, so a line the game wrote just before exiting
        // is still found.
        const bool alive = running();
        if (hasLine(logLines(), text)) {
            return true;
        }
        if (!alive) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

std::string GameProcess::findWindow(const std::string& replaced, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    do {
        std::string found;
        // A failed or empty search is retried every 100 ms. While `replaced` is still listed, the
        // search waits for it to go.
        if (runProgram({"xdotool", "search", "--name", "^GLOAMRUSH$"}, &found) && !found.empty()) {
            std::vector<std::string> windows;
            std::istringstream lines(found);
            for (std::string line; std::getline(lines, line);) {
                windows.push_back(line);
            }
            if (replaced.empty() || !hasLine(windows, replaced)) {
                return windows.front();
            }
        }
        std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < deadline && running());
    return {};
}

int GameProcess::waitForExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid_, &status_, WNOHANG) == pid_) {
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(50ms);
    }
    // The game is still running after the limit.
    if (pid_ > 0) {
        return -1;
    }
    // A game killed by SIGKILL (9) gives 128 + 9 = 137.
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

// running() reaps the game first, so a pid that has already been collected is never signalled.
bool GameProcess::sendSignal(int signal) { return running() && kill(pid_, signal) == 0; }

void GameProcess::killNow() {
    if (pid_ > 0) {
        // The blocking waitpid reaps the killed game so no zombie is left. When the game was
        // already reaped, this does nothing.
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
        pid_ = -1;
    }
}
