// The application shell: step splitting, the order of the per-step work, the real loop under
// Xvfb with its log, the start and stop order, window creation and its fixed state, and the
// window failure that ends the run in order.
#include "engine/audio_device.h"
#include "engine/font.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/renderer.h"
#include "engine/resource_pack.h"
#include "engine/sound.h"
#include "engine/tavrik_app.h"
#include "engine/window.h"
#include "support/pack_fixture.h"
#include "support/temp_font_pack.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The order in which the scripted update and the three step device hooks ran, with gUpdateCounter
// as each saw it, so a test compares the whole sequence at once.
std::vector<std::string> gEvents;
// Each dt passed to update, in call order, so the way one runSteps call splits its elapsed time
// can be checked step by step.
std::vector<float> gSteps;

// Records the counter at the moment the controllers hook runs, which shows whether update raised
// it before the devices were served.
void recordControllers() { gEvents.push_back("controllers@" + std::to_string(gUpdateCounter)); }
// The music and voice hooks record only that they ran; their place in gEvents is what the tests
// check.
void recordMusic() { gEvents.push_back("music"); }
void recordVoices(float) { gEvents.push_back("voices"); }

// Each engine callback forwards to a replaceable std::function whose default does nothing, so a
// test sets only the hooks it needs and reads results through captured locals.
class ScriptedApp : public TavrikApp {
public:
    explicit ScriptedApp(const AppConfig& config) : TavrikApp(config) {}
    void init() override { onInit(); }
    void shutdown() override { onShutdown(); }
    // The dt and the counter are recorded before onUpdate runs, so a hook cannot change what the
    // step tests see.
    void update(float dt) override {
        gSteps.push_back(dt);
        gEvents.push_back("update@" + std::to_string(gUpdateCounter));
        onUpdate();
    }
    // frames is raised before onDraw, so onDraw sees the number of the frame it is in: 1 on the
    // first pass, and a close at frames >= 5 leaves frames at 5.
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

// Swaps the global step device hooks for the recorders above and puts the real ones back in
// TearDown, so tests outside this fixture run with the engine's own hooks.
class StepHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the recorders replace them; TearDown restores exactly this value.
        saved = gStepDeviceHooks;
        gStepDeviceHooks = {recordControllers, recordMusic, recordVoices};
        gEvents.clear();
        gSteps.clear();
    }
    void TearDown() override { gStepDeviceHooks = saved; }
    StepDeviceHooks saved{};
};

// With the null audio backend a device opens; without one its failure line appears in the log.
std::vector<std::string> withoutAudioFailure(std::vector<std::string> lines) {
    // Erase-remove drops every copy of that line, so a log compares the same with or without an
    // audio device.
    lines.erase(std::remove(lines.begin(), lines.end(), "Could not init audio device & context"), lines.end());
    return lines;
}

// The engine systems that are up, as the application sees them, in start order.
std::string systemsUp(const TavrikApp& app) {
    // The array order is the order of the names in the result, and each flag is read when the
    // function is called, so one snapshot shows what is up at that moment.
    const std::pair<const char*, bool> systems[] = {
        {"log", gLogFile != nullptr},
        {"audio", gAudioContext != nullptr && alcGetCurrentContext() == gAudioContext},
        {"controllers", SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0},
        {"renderer", app.renderer != nullptr},
        {"fonts", !gFontStashes.empty()},
        {"input", gInputApp == &app},
        {"window", app.window != nullptr},
    };
    std::string up;
    for (const auto& system : systems) {
        if (system.second) {
            // The first name gets no leading space: with only log and audio up the result is "log
            // audio", and with nothing up it is the empty string.
            up += up.empty() ? system.first : std::string(" ") + system.first;
        }
    }
    return up;
}

// The GLFW error codes caught by the callback installed during a run, in the order they were
// reported.
std::vector<int> gGlfwErrors;
void recordGlfwError(int code, const char*) { gGlfwErrors.push_back(code); }

} // namespace

TEST_F(StepHooksTest, ElapsedTimeIsFullThirtiethsThenTheRemainder) {
    // Never an even split: 0.05 s is 1/30 and 1/60, not two of 1/40; 0.1 s leaves a remainder of
    // about 1e-17 after three full steps, a fourth step of its own.
    struct Case {
        double elapsed;
        size_t steps;
        double lastStep;
    };
    // Each case lists the elapsed time, the number of update calls, and the last dt. For example,
    // 1/30 + 1e-6 gives one full 1/30 step and then a step of 1e-6, while 2.0 gives 60 full steps
    // with no remainder step.
    const Case cases[] = {
        {0.0, 0, 0.0},
        {1.0 / 30.0, 1, 1.0 / 30.0},
        {1.0 / 30.0 + 1e-6, 2, 1e-6},
        {0.05, 2, 1.0 / 60.0},
        {0.1, 4, 0.0},
        {0.25, 8, 1.0 / 60.0},
        {2.0, 60, 1.0 / 30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        gSteps.clear();
        ScriptedApp app{AppConfig{}};
        app.runSteps(c.elapsed);
        // An elapsed time of zero must call update no times at all, so the zero case stops after
        // this check.
        ASSERT_EQ(gSteps.size(), c.steps);
        if (c.steps == 0) {
            continue;
        }
        // Every step but the last must equal the float of kMaxStep exactly, so any remainder can
        // only appear in the final step.
        for (size_t i = 0; i + 1 < gSteps.size(); ++i) {
            EXPECT_EQ(gSteps[i], float(kMaxStep)) << "step " << i;
        }
        const float last = gSteps.back();
        EXPECT_GT(last, 0.0f);
        EXPECT_LE(last, float(kMaxStep));
        // The 1e-7 tolerance lets the 0.1 case pass: its fourth step is a tiny positive remainder,
        // while the expected value is 0.
        EXPECT_NEAR(last, c.lastStep, 1e-7);
    }
}

// Exactly 1/30 must give one step of exactly that float, with no zero-length or rounding step
// after it.
TEST_F(StepHooksTest, ExactlyOneThirtiethIsOneFullStep) {
    ScriptedApp app{AppConfig{}};
    app.runSteps(1.0 / 30.0);
    ASSERT_EQ(gSteps.size(), 1u);
    EXPECT_EQ(gSteps[0], float(1.0 / 30.0));
}

TEST_F(StepHooksTest, CounterRisesAfterUpdateAndBeforeTheDevices) {
    ScriptedApp app{AppConfig{}};
    const int start = gUpdateCounter;
    // 0.05 s gives two steps. In each step, update sees the counter at n, then the controllers
    // hook sees n+1, then music and voices run.
    app.runSteps(0.05);
    const std::vector<std::string> expected = {
        "update@" + std::to_string(start),      "controllers@" + std::to_string(start + 1), "music", "voices",
        "update@" + std::to_string(start + 1), "controllers@" + std::to_string(start + 2), "music", "voices",
    };
    EXPECT_EQ(gEvents, expected);
    EXPECT_EQ(gUpdateCounter, start + 2);
}

// computeVirtualResolution writes the window and virtual globals; every case checks all five of
// them after one call.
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
        {1281, 721, 1281.0f / 1280.0f, 1279, 721},  // 1279.9999 truncates, never rounds
        {1258, 708, 1258.0f / 1280.0f, 1279, 721},
        // Wider than 16:9 the height sets the scale and the width grows, up to 32:9.
        {2560, 1080, 1.5f, 1706, 720},
        {3440, 1440, 2.0f, 1720, 720},
        {3840, 1080, 1.5f, 2560, 720},               // 32:9 exactly
        {2560, 720, 1.0f, 2560, 720},
        {1920, 1078, 1078.0f / 720.0f, 1282, 720},   // 718.67 would round up to 719
        {1920, 1079, 1.5f, 1280, 720},               // 719.33 rounds up to 720: width as before
        // Beyond 32:9, and one pixel tall, the width sets the scale as before.
        {3841, 1080, 3841.0f / 1280.0f, 1280, 360},
        {5120, 1080, 4.0f, 1280, 270},
        {3, 1, 3.0f / 1280.0f, 1280, 427},
        {1280, 1, 1.0f, 1280, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Traced for 2560x1080: the width is wider than 16:9, so the scale is 1080/720 = 1.5 and
        // the virtual width is 2560/1.5 = 1706.67, truncated to 1706.
        computeVirtualResolution(c.width, c.height);
        EXPECT_EQ(gWindowWidth, c.width);
        EXPECT_EQ(gWindowHeight, c.height > 0 ? c.height : 1);
        EXPECT_FLOAT_EQ(gVirtualScale, c.scale);
        EXPECT_EQ(gVirtualWidth, c.virtualWidth);
        EXPECT_EQ(gVirtualHeight, c.virtualHeight);
    }
    // The globals outlive the test, so the 1280x720 state is put back for the tests that follow.
    computeVirtualResolution(1280, 720);
}

// A zero width must leave the scale and the virtual size from the previous call, here 1.5 and
// 1280x720 from 1920x1080.
TEST(VirtualResolution, ZeroWidthKeepsTheLastSizeWithoutDividing) {
    computeVirtualResolution(1920, 1080);
    computeVirtualResolution(0, 0);
    EXPECT_EQ(gVirtualWidth, 1280);
    EXPECT_EQ(gVirtualHeight, 720);
    EXPECT_FLOAT_EQ(gVirtualScale, 1.5f);
    // A valid size after the zero call computes normally again: 719.65 rounds up to a virtual
    // height of 720.
    computeVirtualResolution(1366, 768);
    EXPECT_EQ(gVirtualHeight, 720);
}

TEST(AppRun, StartsAndStopsEverySystemInOrder) {
    // The log path is fixed by the user folder; an empty path means there is no place for the log
    // and the checks below would mean nothing.
    const std::string logPath = userFilePath("GLOAMRUSH", "log.txt");
    ASSERT_FALSE(logPath.empty());
    TempFontPack fonts;
    ASSERT_TRUE(fonts.addCopy(kDejaVuSansPath, "Sans.ttf"));
    FileResourcePack pack(fonts.directory);
    AppConfig config;
    config.vertexCapacity = 6000;
    config.logFilePath = logPath;
    ScriptedApp app(config);
    gApp = &app;
    gVoices.clear();
    gGlfwErrors.clear();
    // The previous callback is kept so it can be restored once the run is over.
    const GLFWerrorfun previousErrorHandler = glfwSetErrorCallback(recordGlfwError);

    std::string upAtInit;
    std::vector<std::string> logAtInit;
    std::string upAtShutdown;
    bool fontTextureAtShutdown = false;
    bool voiceSourceAtShutdown = false;
    Font font;
    unsigned int voiceSource = 0;
    int drawnPixel = 0;
    // Init snapshots which systems are up and what the log holds before it opens the window, then
    // loads a font against the running renderer.
    app.onInit = [&] {
        upAtInit = systemsUp(app);
        logAtInit = withoutAudioFailure(readLines(logPath));
        setWindowMode(false);
        font = Font(&pack, "Sans.ttf", "sans", app.renderer, 0);
    };
    app.onDraw = [&] {
        TextStyle style;
        style.size = 24.0f;
        font.applyStyle(style);
        font.stash->drawText(20.0f, 300.0f, "Gloamrush");
        // Drawn while the atlas is current: through the atlas's white block.
        app.renderer->addTriangle(Color{255, 0, 0, 255}, 0, 0, 400, 0, 0, 400);
        app.renderer->flush();
        unsigned char rgba[4] = {};
        // GL reads from the bottom-left corner, so gWindowHeight - 11 is the row 10 pixels below
        // the top of the window.
        glReadPixels(10, gWindowHeight - 11, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        drawnPixel = rgba[0];
        // On the fifth frame a looping voice is started and left playing, and the window is asked
        // to close, so the loop ends after exactly five frames.
        if (app.frames >= 5) {
            // Still playing when the engine stops.
            voiceSource = playSound(Sound{}, true, {}, true);
            addVoice({voiceSource, VoicePlaying, 0.0f});
            glfwSetWindowShouldClose(app.window, GLFW_TRUE);
        }
    };
    // Shutdown runs before any engine system is stopped, so the font texture and the AL source
    // must still be valid here.
    app.onShutdown = [&] {
        upAtShutdown = systemsUp(app);
        fontTextureAtShutdown = glIsTexture(font.stash->texture.glTexture()) == GL_TRUE;
        voiceSourceAtShutdown = alIsSource(voiceSource) == AL_TRUE;
        logMessage("shutdown");
    };

    // OpenAL failures are reported on standard output: a voice stopped without its context.
    ::testing::internal::CaptureStdout();
    // Standard output is captured around the whole run; any OpenAL failure reported there makes
    // the check below fail.
    const int result = app.run();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    gApp = nullptr;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(printed, "");
    // The streamed message is evaluated only on failure, so front() is never called on an empty
    // vector.
    EXPECT_TRUE(gGlfwErrors.empty()) << "first GLFW error " << gGlfwErrors.front();

    // Init runs with every engine system up; the application's shutdown before any goes.
    EXPECT_EQ(upAtInit, "log audio controllers renderer");
    const std::vector<std::string> initLines = {"Open Log", "GLFW init", "System Init done. App init..."};
    EXPECT_EQ(logAtInit, initLines);
    EXPECT_EQ(upAtShutdown, "log audio controllers renderer fonts input window");
    EXPECT_TRUE(fontTextureAtShutdown);
    EXPECT_TRUE(voiceSourceAtShutdown);
    // Then all of them go: voices first, the log last. The fonts go before the renderer, whose
    // white region their texture still writes into (the address sanitizer sees it otherwise).
    EXPECT_EQ(systemsUp(app), "");
    // The voice was stopped with the engine but nothing removed it from gVoices, so the test
    // clears it for the tests that follow.
    EXPECT_TRUE(gVoices.empty()) << "no update comes to drop the stopped voice";
    gVoices.clear();
    // A GLFW call after run must report GLFW_NOT_INITIALIZED, which shows that GLFW was
    // terminated.
    glfwGetTime();
    EXPECT_EQ(gGlfwErrors, std::vector<int>{GLFW_NOT_INITIALIZED}) << "GLFW is terminated";
    glfwSetErrorCallback(previousErrorHandler);
    const std::vector<std::string> expected = {"Open Log",   "GLFW init", "System Init done. App init...",
                                               "Init done.", "shutdown",  "Close Log"};
    EXPECT_EQ(withoutAudioFailure(readLines(logPath)), expected);

    EXPECT_EQ(app.frames, 5);
    EXPECT_EQ(drawnPixel, 255);
    EXPECT_EQ(gWindowWidth, 1280);
    EXPECT_EQ(gVirtualWidth, 1280);
    EXPECT_EQ(gVirtualHeight, 720);
}

// With no logFilePath set, the run must leave no file at the user folder's log path.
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

// The window is created twice within init. A texture made on the first window must still exist, a
// key held before the switch must read as up, and the game cursor must keep its place.
TEST(AppRun, ReCreatingTheWindowKeepsTexturesCursorAndClearsInput) {
    ScriptedApp app{AppConfig{}};
    gApp = &app;
    bool textureSurvived = false;
    ButtonState keyAfter = ButtonHeld;
    const Vec2 cursorBefore = {321.0f, 234.0f};
    Vec2 cursorAfter;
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
        // The key callback is called directly to mark space as pressed without a real event.
        onKey(app.window, GLFW_KEY_SPACE, 0, GLFW_PRESS, 0);
        placeGameCursor(cursorBefore);
        setWindowMode(false);
        second = app.window;
        textureSurvived = glIsTexture(texture) == GL_TRUE;
        keyAfter = keyState(GLFW_KEY_SPACE);
        cursorAfter = gameCursor();
    };
    app.onDraw = [&] { glfwSetWindowShouldClose(app.window, GLFW_TRUE); };
    EXPECT_EQ(app.run(), 0);
    gApp = nullptr;
    EXPECT_NE(first, second);
    EXPECT_TRUE(textureSurvived);
    EXPECT_EQ(keyAfter, ButtonUp);
    EXPECT_EQ(cursorAfter, cursorBefore) << "the crosshair moved with the new window";
}

// The expected width comes from the primary monitor's mode; it is 1280 when there is no monitor or
// no mode, which is the windowed size.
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

TEST(AppRun, EveryWindowGetsTheFixedGlStateAndStickyInput) {
    ScriptedApp app{AppConfig{}};
    gApp = &app;
    struct Mode {
        const char* name;
        bool fullscreen;
    };
    const Mode modes[] = {{"windowed", false}, {"full screen", true}, {"windowed again", false}};
    app.onInit = [&] {
        // Each switch, including the return to windowed after full screen, must leave the new
        // window current with the same GL state and input modes.
        for (const Mode& mode : modes) {
            SCOPED_TRACE(mode.name);
            setWindowMode(mode.fullscreen);
            // A failed ASSERT inside the lambda returns from init only, so the remaining modes are
            // skipped for that run.
            ASSERT_EQ(glfwGetCurrentContext(), app.window);
            EXPECT_TRUE(glIsEnabled(GL_BLEND));
            EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
            EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
            GLboolean depthWrites = GL_TRUE;
            glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
            EXPECT_FALSE(depthWrites);
            GLfloat clear[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
            EXPECT_EQ(std::vector<GLfloat>(clear, clear + 4), std::vector<GLfloat>(4, 0.0f));
            EXPECT_EQ(glfwGetInputMode(app.window, GLFW_STICKY_KEYS), GLFW_TRUE);
            EXPECT_EQ(glfwGetInputMode(app.window, GLFW_STICKY_MOUSE_BUTTONS), GLFW_TRUE);
            EXPECT_EQ(glfwGetInputMode(app.window, GLFW_CURSOR), GLFW_CURSOR_DISABLED);
            EXPECT_EQ(glfwGetWindowAttrib(app.window, GLFW_RESIZABLE), GLFW_FALSE);
        }
    };
    app.onDraw = [&] { glfwSetWindowShouldClose(app.window, GLFW_TRUE); };
    EXPECT_EQ(app.run(), 0);
    gApp = nullptr;
}

// No display: the window failure says why on stderr and the run ends as it always does, every
// system stopped and the log closed, with the result 1.
TEST(AppRun, AWindowThatCannotOpenEndsTheRunInOrderWithCodeOne) {
    // DISPLAY is removed so GLFW cannot open a window, and it is restored right after the run so
    // later tests still have a display.
    const std::string logPath = userFilePath("GLOAMRUSH", "log.txt");
    const char* display = getenv("DISPLAY");
    ASSERT_NE(display, nullptr) << "needs a display to put back";
    const std::string savedDisplay = display;
    unsetenv("DISPLAY");
    AppConfig config;
    config.logFilePath = logPath;
    ScriptedApp app(config);
    gApp = &app;
    bool opened = true;
    // setWindowMode reports the failure to init through its return value.
    app.onInit = [&] { opened = setWindowMode(false); };
    app.onShutdown = [&] { logMessage("shutdown"); };
    ::testing::internal::CaptureStderr();
    const int result = app.run();
    const std::string said = ::testing::internal::GetCapturedStderr();
    gApp = nullptr;
    setenv("DISPLAY", savedDisplay.c_str(), 1);

    EXPECT_EQ(result, 1);
    EXPECT_FALSE(opened);
    // No frame is drawn: the loop ends before its first pass.
    EXPECT_EQ(app.frames, 0);
    EXPECT_EQ(said, "GLOAMRUSH: could not open the window: X11: The DISPLAY environment variable is missing\n");
    EXPECT_EQ(systemsUp(app), "");
    const std::vector<std::string> expected = {"Open Log", "GLFW init", "System Init done. App init...",
                                               "Failed to open GLFW window, 1280x720", "shutdown", "Close Log"};
    EXPECT_EQ(withoutAudioFailure(readLines(logPath)), expected);
}

// A window-mode switch whose new window cannot be made (no visual of the X server is stereo) keeps
// the old window for the rest of that pass; the loop then ends in order with the result 1.
TEST(AppRun, AWindowThatCannotBeReCreatedEndsTheRunInOrderWithCodeOne) {
    // The first window opens normally; only the switch in frame 2 is made to fail.
    ScriptedApp app{AppConfig{}};
    gApp = &app;
    bool switched = true;
    GLFWwindow* before = nullptr;
    GLFWwindow* after = nullptr;
    app.onInit = [&] { setWindowMode(false); };
    app.onDraw = [&] {
        if (app.frames == 2) {
            before = app.window;
            // The stereo hint makes the full-screen window impossible on the test X server, so
            // setWindowMode returns false and the old window stays in place.
            glfwWindowHint(GLFW_STEREO, GLFW_TRUE);
            switched = setWindowMode(true);
            after = app.window;
        }
        // Frame 10 is never reached, because the failed switch ends the loop at the top of the
        // third pass.
        if (app.frames == 10) {
            glfwSetWindowShouldClose(app.window, GLFW_TRUE);
        }
    };
    ::testing::internal::CaptureStderr();
    const int result = app.run();
    const std::string said = ::testing::internal::GetCapturedStderr();
    gApp = nullptr;

    EXPECT_EQ(result, 1);
    EXPECT_FALSE(switched);
    EXPECT_EQ(after, before);
    EXPECT_EQ(app.frames, 2) << "the loop ends at the top of the next pass";
    EXPECT_EQ(said, "GLOAMRUSH: could not open the window: GLX: Failed to find a suitable GLXFBConfig\n");
    EXPECT_EQ(systemsUp(app), "");
}
