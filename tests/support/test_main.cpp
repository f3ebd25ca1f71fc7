// Test entry point: every test process gets its own temporary HOME and a silent audio backend.
#include "support/pack_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <string>

namespace {

// Mesa unloads its software driver when the last GL context goes; pinning it keeps the
// driver's own leaks symbolised, so the leak checker's suppressions can name them.
void pinSoftwareGlDriver() {
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);
}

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
    const int result = RUN_ALL_TESTS();
    if (!home.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    return result;
}
