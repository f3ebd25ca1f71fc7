// The application shell: step splitting, the order of the per-step work, the real loop under
// Xvfb with its log, window creation and re-creation, and the fatal window failure.
#include "engine/input.h"
#include "engine/paths.h"
#include "engine/renderer.h"
#include "engine/tavrik_app.h"
#include "engine/window.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gEvents;
std::vector<float> gSteps;

void recordControllers() { gEvents.push_back("controllers@" + std::to_string(gUpdateCounter)); }
void recordMusic() { gEvents.push_back("music"); }
void recordVoices(float) { gEvents.push_back("voices"); }

class ScriptedApp : public TavrikApp {
public:
    explicit ScriptedApp(const AppConfig& config) : TavrikApp(config) {}
    void init() override { onInit(); }
    void shutdown() override { onShutdown(); }
    void update(float dt) override {
        gSteps.push_back(dt);
        gEvents.push_back("update@" + std::to_string(gUpdateCounter));
        onUpdate();
    }
    void draw() override {
        ++frames;
        onDraw();
    }

    std::function<void()> onInit = [] {};
    std::function<void()> onShutdown = [] {};
    std::function<void()> onUpdate = [] {};
    std::function<void()> onDraw = [] {};
    int frames = 0;
};

class StepHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = gStepDeviceHooks;
        gStepDeviceHooks = {recordControllers, recordMusic, recordVoices};
        gEvents.clear();
        gSteps.clear();
    }
    void TearDown() override { gStepDeviceHooks = saved; }
    StepDeviceHooks saved{};
};

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST_F(StepHooksTest, ElapsedTimeIsSplitIntoStepsOfAtMostOneThirtieth) {
    struct Case {
        double elapsed;
        size_t minSteps;
        size_t maxSteps;
    };
    const Case cases[] = {
        {0.0, 0, 0},
        {1.0 / 30.0, 1, 1},
        {1.0 / 30.0 + 1e-6, 2, 2},
        {0.1, 3, 4},   // three full steps and whatever floating-point remainder is left
        {2.0, 60, 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        gSteps.clear();
        ScriptedApp app{AppConfig{}};
        app.runSteps(c.elapsed);
        ASSERT_GE(gSteps.size(), c.minSteps);
        ASSERT_LE(gSteps.size(), c.maxSteps);
        double total = 0.0;
        for (float step : gSteps) {
            EXPECT_GT(step, 0.0f);
            EXPECT_LE(step, float(kMaxStep));
            total += step;
        }
        EXPECT_NEAR(total, c.elapsed, 1e-5);
    }
}

TEST_F(StepHooksTest, ExactlyOneThirtiethIsOneFullStep) {
    ScriptedApp app{AppConfig{}};
    app.runSteps(1.0 / 30.0);
    ASSERT_EQ(gSteps.size(), 1u);
    EXPECT_EQ(gSteps[0], float(1.0 / 30.0));
}

TEST_F(StepHooksTest, CounterRisesAfterUpdateAndBeforeTheDevices) {
    ScriptedApp app{AppConfig{}};
    const int start = gUpdateCounter;
    app.runSteps(0.05);
    const std::vector<std::string> expected = {
        "update@" + std::to_string(start),      "controllers@" + std::to_string(start + 1), "music", "voices",
        "update@" + std::to_string(start + 1), "controllers@" + std::to_string(start + 2), "music", "voices",
    };
    EXPECT_EQ(gEvents, expected);
    EXPECT_EQ(gUpdateCounter, start + 2);
}

TEST(VirtualResolution, FollowsTheWindowSize) {
    struct Case {
        int width, height;
        float scale;
        int virtualWidth, virtualHeight;
    };
    const Case cases[] = {
        {1280, 720, 1.0f, 1280, 720},
        {1920, 1080, 1.5f, 1280, 720},
        {1366, 768, 1366.0f / 1280.0f, 1280, 720},   // 719.65 rounds up
        {1600, 900, 1.25f, 1280, 720},
        {2560, 1440, 2.0f, 1280, 720},
        {1280, 0, 1.0f, 1280, 1},                   // a zero height counts as 1
        {640, 481, 0.5f, 1280, 962},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        computeVirtualResolution(c.width, c.height);
        EXPECT_EQ(gWindowWidth, c.width);
        EXPECT_EQ(gWindowHeight, c.height > 0 ? c.height : 1);
        EXPECT_FLOAT_EQ(gVirtualScale, c.scale);
        EXPECT_EQ(gVirtualWidth, c.virtualWidth);
        EXPECT_EQ(gVirtualHeight, c.virtualHeight);
    }
}

TEST(VirtualResolution, ZeroWidthKeepsTheLastSizeWithoutDividing) {
    computeVirtualResolution(1920, 1080);
    computeVirtualResolution(0, 0);
    EXPECT_EQ(gVirtualWidth, 1280);
    EXPECT_EQ(gVirtualHeight, 720);
    EXPECT_FLOAT_EQ(gVirtualScale, 1.5f);
    computeVirtualResolution(1366, 768);
    EXPECT_EQ(gVirtualHeight, 720);
}

TEST(AppRun, OpensItsWindowRunsStepsDrawsAndStopsInOrder) {
    const std::string logPath = userFilePath("GLOAMRUSH", "log.txt");
    ASSERT_FALSE(logPath.empty());
    AppConfig config;
    config.vertexCapacity = 6000;
    config.logFilePath = logPath;
    ScriptedApp app(config);
    gApp = &app;
    bool rendererAliveAtShutdown = false;
    int drawnPixel = 0;
    app.onInit = [&] { setWindowMode(false); };
    app.onDraw = [&] {
        app.renderer->addTriangle(Color{255, 0, 0, 255}, 0, 0, 400, 0, 0, 400);
        app.renderer->flush();
        unsigned char rgba[4] = {};
        glReadPixels(10, gWindowHeight - 11, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        drawnPixel = rgba[0];
        if (app.frames >= 5) {
            glfwSetWindowShouldClose(app.window, GLFW_TRUE);
        }
    };
    app.onShutdown = [&] { rendererAliveAtShutdown = app.renderer != nullptr; };

    EXPECT_EQ(app.run(), 0);
    gApp = nullptr;

    EXPECT_EQ(app.frames, 5);
    EXPECT_EQ(drawnPixel, 255);
    EXPECT_TRUE(rendererAliveAtShutdown);
    EXPECT_EQ(app.renderer, nullptr);
    EXPECT_EQ(gWindowWidth, 1280);
    EXPECT_EQ(gVirtualWidth, 1280);
    EXPECT_EQ(gVirtualHeight, 720);

    std::vector<std::string> lines = readLines(logPath);
    // With the null audio backend a device opens; without one the audio line appears in between.
    lines.erase(std::remove(lines.begin(), lines.end(), "Could not init audio device & context"), lines.end());
    const std::vector<std::string> expected = {"Open Log", "GLFW init", "System Init done. App init...",
                                               "Init done.", "Close Log"};
    EXPECT_EQ(lines, expected);
}

TEST(AppRun, NoLogPathWritesNoLog) {
    ScriptedApp app{AppConfig{}};
    gApp = &app;
    app.onInit = [&] { setWindowMode(false); };
    app.onDraw = [&] { glfwSetWindowShouldClose(app.window, GLFW_TRUE); };
    EXPECT_EQ(app.run(), 0);
    gApp = nullptr;
    const std::string folder = userFilePath("GLOAMRUSH", "log.txt");
    EXPECT_FALSE(std::ifstream(folder).good());
}

TEST(AppRun, ReCreatingTheWindowKeepsTexturesAndClearsInput) {
    ScriptedApp app{AppConfig{}};
    gApp = &app;
    bool textureSurvived = false;
    ButtonState keyAfter = ButtonHeld;
    GLFWwindow* first = nullptr;
    GLFWwindow* second = nullptr;
    app.onInit = [&] {
        setWindowMode(false);
        first = app.window;
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        const unsigned char pixel[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        onKey(app.window, GLFW_KEY_SPACE, 0, GLFW_PRESS, 0);
        setWindowMode(false);
        second = app.window;
        textureSurvived = glIsTexture(texture) == GL_TRUE;
        keyAfter = keyState(GLFW_KEY_SPACE);
    };
    app.onDraw = [&] { glfwSetWindowShouldClose(app.window, GLFW_TRUE); };
    EXPECT_EQ(app.run(), 0);
    gApp = nullptr;
    EXPECT_NE(first, second);
    EXPECT_TRUE(textureSurvived);
    EXPECT_EQ(keyAfter, ButtonUp);
}

TEST(AppRun, FullScreenFillsTheMonitorOrFallsBackToAWindow) {
    ScriptedApp app{AppConfig{}};
    gApp = &app;
    int expectedWidth = 0;
    app.onInit = [&] {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
        expectedWidth = mode != nullptr ? mode->width : 1280;
        setWindowMode(true);
    };
    app.onDraw = [&] { glfwSetWindowShouldClose(app.window, GLFW_TRUE); };
    EXPECT_EQ(app.run(), 0);
    gApp = nullptr;
    EXPECT_EQ(gWindowWidth, expectedWidth);
    EXPECT_EQ(gVirtualWidth, 1280);
}

TEST(AppRunDeathTest, AWindowThatCannotOpenEndsTheProcessWithCodeOne) {
    const std::string logPath = userFilePath("GLOAMRUSH", "log.txt");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            AppConfig config;
            config.logFilePath = logPath;
            ScriptedApp app(config);
            gApp = &app;
            app.onInit = [] { setWindowMode(false); };
            app.run();
        },
        ::testing::ExitedWithCode(1), "");
    const std::vector<std::string> lines = readLines(logPath);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Open Log");
    EXPECT_EQ(lines.back(), "Failed to open GLFW window, 1280x720");
}
