// Linux platform services: /proc, XDG user folders, the file system, the messages locale and the
// stop signals.
#include "engine/platform.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string homeDirectory() {
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return home;
    }
    const passwd* entry = getpwuid(getuid());
    return (entry != nullptr && entry->pw_dir != nullptr) ? entry->pw_dir : "";
}

std::string userDirsFile(const std::string& home) {
    const char* configHome = getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/') {
        return platformJoinPath(configHome, "user-dirs.dirs");
    }
    return platformJoinPath(home, ".config/user-dirs.dirs");
}

// A user-dirs value is a quoted path that is absolute or starts with $HOME.
std::string expandUserDirsValue(const std::string& raw, const std::string& home) {
    if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') {
        return {};
    }
    const std::string value = raw.substr(1, raw.size() - 2);
    const std::string homePrefix = "$HOME";
    if (value.compare(0, homePrefix.size(), homePrefix) == 0) {
        const std::string rest = value.substr(homePrefix.size());
        if (rest.empty() || rest[0] == '/') {
            return home + rest;
        }
        return {};
    }
    return value.empty() || value[0] != '/' ? std::string() : value;
}

std::string documentsFromUserDirs(const std::string& home) {
    std::ifstream file(userDirsFile(home));
    const std::string key = "XDG_DOCUMENTS_DIR=";
    std::string line;
    while (std::getline(file, line)) {
        if (line.compare(0, key.size(), key) == 0) {
            return expandUserDirsValue(line.substr(key.size()), home);
        }
    }
    return {};
}

} // namespace

std::string platformExecutableDirectory() {
    std::string buffer(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || size_t(length) >= buffer.size()) {
        return {};
    }
    buffer.resize(size_t(length));
    const size_t slash = buffer.find_last_of('/');
    if (slash == std::string::npos) {
        return {};
    }
    return slash == 0 ? std::string("/") : buffer.substr(0, slash);
}

std::string platformDocumentsDirectory() {
    const std::string home = homeDirectory();
    if (home.empty()) {
        return {};
    }
    const std::string fromUserDirs = documentsFromUserDirs(home);
    // A user-dirs entry that points at the home folder itself means "no Documents folder".
    if (!fromUserDirs.empty() && fromUserDirs != home && fromUserDirs != home + "/") {
        return fromUserDirs;
    }
    return platformJoinPath(home, "Documents");
}

bool platformCreateDirectories(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0755);
    }
    mkdir(path.c_str(), 0755);
    return platformIsDirectory(path);
}

bool platformIsDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool platformIsFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string platformJoinPath(const std::string& base, const std::string& part) {
    if (base.empty()) {
        return part;
    }
    if (base.back() == '/') {
        return base + part;
    }
    return base + "/" + part;
}

namespace {

// The locale name the C library resolves for messages from the environment, or empty when that
// locale is not installed. The program's own messages locale is put back at once.
std::string resolvedMessagesLocale() {
    const char* current = setlocale(LC_MESSAGES, nullptr);
    const std::string previous = current != nullptr ? current : "C";
    const char* resolved = setlocale(LC_MESSAGES, "");
    const std::string name = resolved != nullptr ? resolved : "";
    setlocale(LC_MESSAGES, previous.c_str());
    return name;
}

// The same precedence read directly: a language is known even when its locale data is not.
std::string messagesLocaleFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(variable);
        if (value != nullptr && value[0] != '\0') {
            return value;
        }
    }
    return {};
}

std::string languageTagOfLocale(const std::string& locale) {
    std::string tag = locale.substr(0, locale.find_first_of(".@"));
    if (tag == "C" || tag == "POSIX") {
        return {};
    }
    std::replace(tag.begin(), tag.end(), '_', '-');
    return tag;
}

} // namespace

std::string platformLocaleName() {
    std::string locale = resolvedMessagesLocale();
    if (locale.empty()) {
        locale = messagesLocaleFromEnvironment();
    }
    return languageTagOfLocale(locale);
}

namespace {

// Written only by the signal handler and read by the run loop: a lock-free type the handler may touch.
volatile std::sig_atomic_t gStopSignal = 0;

void noteStopSignal(int signal) { gStopSignal = signal; }

} // namespace

void platformCatchStopSignals() {
    gStopSignal = 0;
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    // One request is enough: a second signal gets the default action, for a game that hangs.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int platformStopSignal() { return gStopSignal; }
