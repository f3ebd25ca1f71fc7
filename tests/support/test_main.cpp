// Test entry point: every test gets its own temporary HOME and a silent audio backend, run whole in
// one process or one test per process alike.
#include "engine/font.h"
#include "engine/input.h"
#include "engine/platform.h"
#include "engine/tavrik_app.h"
#include "support/pack_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <utility>

namespace {

// Mesa unloads its software driver when the last GL context goes; pinning it keeps the
// driver's own leaks symbolised, so the leak checker's suppressions can name them.
void pinSoftwareGlDriver() {
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);
}

// Files a test leaves in its HOME (the game's folder, a log, a settings file) must not reach the
// next test of the same process: each test starts in an empty HOME of its own, and the process's
// own temporary HOME is back once it ends.
class HomePerTest : public ::testing::EmptyTestEventListener {
public:
    explicit HomePerTest(std::string processHome) : processHome(std::move(processHome)) {}

    void OnTestStart(const ::testing::TestInfo&) override {
        home = makeTemporaryDirectory("gloamrush-home");
        if (!home.empty()) {
            setenv("HOME", home.c_str(), 1);
        }
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        if (!home.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(home, ignored);
            home.clear();
        }
        setenv("HOME", processHome.c_str(), 1);
    }

private:
    std::string processHome;
    std::string home;
};

// A test that ends with an application, an input window or a font atlas still registered leaves the
// next test a pointer to an object that is gone (an atlas draws through its test's renderer, and the
// next font of its key would join it), and one that leaves a stop signal caught ends the next run
// loop at once: it fails here, and the next test starts without them.
class EngineAtRest : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override {
        EXPECT_EQ(gApp, nullptr) << "the test left gApp set";
        EXPECT_EQ(gInputApp, nullptr) << "the test left an input window attached";
        EXPECT_TRUE(gFontStashes.empty()) << "the test left " << gFontStashes.size() << " font atlas(es) registered";
        EXPECT_EQ(platformStopSignal(), 0) << "the test left a stop signal caught";
        gApp = nullptr;
        gInputApp = nullptr;
        abandonFontStashes();
        if (platformStopSignal() != 0) {
            forgetStopSignal();
        }
    }

private:
    // Deleting an atlas flushes its renderer, which may be gone with its test: they are only
    // forgotten, and every font of them reads as null.
    static void abandonFontStashes() {
        if (!gFontStashes.empty()) {
            gFontStashes.clear();
            ++gFontStashGeneration;
        }
    }

    // Catching again forgets the stop; the signals' actions stay as they were.
    static void forgetStopSignal() {
        struct sigaction interrupt {};
        struct sigaction terminate {};
        sigaction(SIGINT, nullptr, &interrupt);
        sigaction(SIGTERM, nullptr, &terminate);
        platformCatchStopSignals();
        sigaction(SIGINT, &interrupt, nullptr);
        sigaction(SIGTERM, &terminate, nullptr);
    }
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    pinSoftwareGlDriver();
    const std::string home = makeTemporaryDirectory("gloamrush-home");
    if (!home.empty()) {
        setenv("HOME", home.c_str(), 1);
    }
    // Keep the real user's folders and sound card out of the tests.
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    setenv("ALSOFT_DRIVERS", "null", 0);
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    const char* processHome = getenv("HOME");
    listeners.Append(new HomePerTest(processHome != nullptr ? processHome : "/tmp"));
    listeners.Append(new EngineAtRest);
    const int result = RUN_ALL_TESTS();
    if (!home.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    return result;
}
