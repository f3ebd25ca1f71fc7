// An Xvfb of the test's own, for tests that move the one pointer or focus of an X display:
// on the shared display other test processes would move them too.
#pragma once

#include <string>
#include <sys/types.h>

class PrivateXServer {
public:
    // Starts Xvfb on a free display and points DISPLAY at it; ok() tells whether it came up.
    explicit PrivateXServer(const char* screen = "1920x1080x24");
    // Stops the server and gives DISPLAY back its earlier value.
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool ok() const { return !display.empty(); }

    std::string display;   // ":N"

private:
    pid_t pid_ = -1;
    std::string previousDisplay_;
    bool hadDisplay_ = false;
};
