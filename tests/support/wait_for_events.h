// Polls window events until a condition holds, for tests that drive a real window from outside.
#pragma once

#include <GLFW/glfw3.h>

#include <chrono>
#include <thread>

// True once the condition holds; false when the time is up first.
template <typename Condition>
bool waitForEvents(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(2)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        glfwPollEvents();
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}
