// The engine's application base: starts every engine system, runs the stepped loop until the
// window closes, and stops the systems again in a fixed order.
#pragma once

#include "engine/frame_pacer.h"

#include <string>

struct GLFWwindow;
class Renderer;

struct AppConfig {
    int vertexCapacity = 15000;   // vertex count at which the Renderer flushes
    int multisampleCount = 0;     // above 0: the window's multisample count
    std::string logFilePath;      // empty: no log file
};

// The longest step the loop runs: 1/30 s.
constexpr double kMaxStep = 1.0 / 30.0;

class TavrikApp {
public:
    explicit TavrikApp(const AppConfig& config);
    // Releases only the configuration; everything else went with the engine stop.
    virtual ~TavrikApp();
    TavrikApp(const TavrikApp&) = delete;
    TavrikApp& operator=(const TavrikApp&) = delete;

    // Called once after every engine system is up: must create the window and load assets.
    virtual void init() = 0;
    // First act of the engine stop, while sounds, controllers, fonts and renderer still exist.
    virtual void shutdown() {}
    // One step of dt seconds, 0 < dt <= 1/30.
    virtual void update(float dt) = 0;
    // One frame, with the projection already set.
    virtual void draw() = 0;

    // The whole life of the program after construction, on gApp; returns 0, or 1 when a window
    // could not be opened.
    int run();
    // The window's close flag, a stop asked for by the system (a caught SIGTERM or SIGINT) or a
    // window that could not be opened: each ends the loop at the top of its next pass.
    bool closeRequested() const;
    // Consumes elapsed seconds in steps of at most 1/30 s: update, step counter, devices.
    void runSteps(double elapsed);

    // Creates (or re-creates) the window. When it cannot, it says why on stderr, keeps the old
    // window if there is one, returns false and the run loop ends in order with exit code 1.
    bool createWindow(const char* title, int width, int height, bool fullscreen);
    // Full screen at the primary monitor's current mode (a 1280 x 720 window without one).
    bool createFullscreenWindow(const char* title);
    // Makes a new window the application's, moving input to it and destroying the old one.
    void attachWindow(GLFWwindow* newWindow);

    GLFWwindow* window = nullptr;
    int vertexCapacity;
    int multisampleCount;
    std::string logFilePath;
    Renderer* renderer = nullptr;

private:
    void startSystems();
    void stopSystems();
    void drawFrame();
    void reportWindowFailure(const char* title, int width, int height);

    std::string windowLibraryStartError;   // why the windowing library did not start, if it did not
    bool windowFailed = false;             // a window could not be opened: the program ends

    FramePacer framePacer;   // its period follows the window's display
};

// The device updates that follow every step, in this order; tests may replace them.
struct StepDeviceHooks {
    void (*updateControllers)();
    void (*updateMusicStreams)();
    void (*updateVoices)(float dt);
};
extern StepDeviceHooks gStepDeviceHooks;

// The windowing library's description of its latest error on this thread, which it then forgets;
// empty when there was none.
std::string takeWindowLibraryError();

extern TavrikApp* gApp;
extern int gUpdateCounter;   // 2 at program start, +1 after every step's update
