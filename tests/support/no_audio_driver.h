// Audio tests without a sound device: the code under test runs in a fresh process of the test
// program whose OpenAL Soft is given a driver list naming no real back end, so no device opens
// there. A fresh process is needed because OpenAL Soft reads its driver list once per process.
#pragma once

#include <functional>
#include <string>

// While alive: ALSOFT_DRIVERS names no driver, and death tests start the test program anew
// instead of forking this process. Both are restored on destruction.
class NoAudioDriver {
public:
    NoAudioDriver();
    ~NoAudioDriver();
    NoAudioDriver(const NoAudioDriver&) = delete;
    NoAudioDriver& operator=(const NoAudioDriver&) = delete;

private:
    bool hadDrivers = false;
    std::string savedDrivers;
    std::string savedDeathTestStyle;
};

// For the statement of EXPECT_EXIT in the fresh process: opens the audio device the engine's way,
// sends standard output to standard error, runs body and writes what it returns (its complaints,
// empty when all is well) to standard error, then closes the device and exits with code 0.
// Expect the exit with the pattern "^$": anything printed, by the code or the body, fails it.
[[noreturn]] void runWithoutAudioDevice(const std::function<std::string()>& body);

// What the body of runWithoutAudioDevice found wrong, a line each.
struct Complaints {
    std::string text;
    void note(bool fault, const char* what) {
        if (fault) {
            text += std::string(what) + "\n";
        }
    }
};
