// Running audio code in a fresh test process where no OpenAL device can open.
#include "support/no_audio_driver.h"

#include "engine/audio_device.h"
#include "engine/tavrik_app.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

const char* const kParentHome = "GLOAMRUSH_TEST_PARENT_HOME";

} // namespace

NoAudioDriver::NoAudioDriver() {
    const char* drivers = getenv("ALSOFT_DRIVERS");
    hadDrivers = drivers != nullptr;
    savedDrivers = hadDrivers ? drivers : "";
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    // The fresh process gets a HOME of its own from the test main; this one tells it apart.
    const char* home = getenv("HOME");
    setenv(kParentHome, home != nullptr ? home : "", 1);
    savedDeathTestStyle = GTEST_FLAG_GET(death_test_style);
    // A forked child would keep this process's OpenAL, opened on the null driver by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
}

NoAudioDriver::~NoAudioDriver() {
    if (hadDrivers) {
        setenv("ALSOFT_DRIVERS", savedDrivers.c_str(), 1);
    } else {
        unsetenv("ALSOFT_DRIVERS");
    }
    unsetenv(kParentHome);
    GTEST_FLAG_SET(death_test_style, savedDeathTestStyle);
}

void runWithoutAudioDevice(const std::function<std::string()>& body) {
    fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    std::string complaints;
    openAudioDevice();
    if (gAudioDevice != nullptr || gAudioContext != nullptr) {
        complaints += "an audio device opened although no driver exists\n";
    }
    complaints += body();
    closeAudioDevice();
    fputs(complaints.c_str(), stderr);
    fflush(stdout);
    fflush(stderr);
    // The test main made this process a HOME of its own; leaving with _exit skips its clean-up.
    const char* home = getenv("HOME");
    const char* parentHome = getenv(kParentHome);
    if (home != nullptr && parentHome != nullptr && std::string(home) != parentHome) {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    _exit(0);
}
