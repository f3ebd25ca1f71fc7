// The engine's application base: engine start, the stepped run loop and engine stop.
#include "engine/tavrik_app.h"

#include "engine/audio_device.h"
#include "engine/controllers.h"
#include "engine/font.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/music.h"
#include "engine/platform.h"
#include "engine/renderer.h"
#include "engine/sound.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GLFW/glfw3.h>

TavrikApp* gApp = nullptr;
int gUpdateCounter = 2;
StepDeviceHooks gStepDeviceHooks = {updateControllers, updateMusicStreams, updateVoices};

TavrikApp::TavrikApp(const AppConfig& config)
    : vertexCapacity(config.vertexCapacity),
      multisampleCount(config.multisampleCount),
      logFilePath(config.logFilePath) {}

TavrikApp::~TavrikApp() = default;

std::string takeWindowLibraryError() {
    const char* description = nullptr;
    glfwGetError(&description);
    return description != nullptr ? description : "";
}

void TavrikApp::startSystems() {
    openLog(logFilePath.c_str());
    logMessage("GLFW init");
    if (glfwInit() == GLFW_FALSE) {
        // Shows up as the window failure, with this as its reason.
        windowLibraryStartError = takeWindowLibraryError();
    }
    openAudioDevice();
    initControllers();
    renderer = new Renderer(vertexCapacity);
    logMessage("System Init done. App init...");
    init();
    if (!windowFailed) {
        logMessage("Init done.");
    }
}

void TavrikApp::stopSystems() {
    shutdown();
    stopAllVoices();
    // No update comes to drop the stopped voices, whose sources go with the device: a voice left
    // in the list would be counted and looked up by the next run in this process.
    gVoices.clear();
    closeAudioDevice();
    shutdownControllers();
    deleteFontStashes();
    detachInput();
    delete renderer;
    renderer = nullptr;
    glfwTerminate();
    window = nullptr;
    closeLog();
}

void TavrikApp::runSteps(double elapsed) {
    // No accumulator and no cap: the whole elapsed time is consumed before the next frame.
    while (elapsed > 0.0) {
        const double step = elapsed <= kMaxStep ? elapsed : kMaxStep;
        update(float(step));
        ++gUpdateCounter;
        gStepDeviceHooks.updateControllers();
        gStepDeviceHooks.updateMusicStreams();
        gStepDeviceHooks.updateVoices(float(step));
        elapsed -= step;
    }
}

void TavrikApp::drawFrame() {
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, width, height, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    draw();
    glfwSwapBuffers(window);
    paceFrame(framePacer, *gPacerClock, window);
    glfwPollEvents();
    finishEventPoll();
}

bool TavrikApp::closeRequested() const {
    return windowFailed || glfwWindowShouldClose(window) != 0 || platformStopSignal() != 0;
}

int TavrikApp::run() {
    TavrikApp* app = gApp;
    app->startSystems();
    // Read after start-up so that loading time is never simulated.
    double previous = glfwGetTime();
    while (app->window != nullptr && !app->closeRequested()) {
        const double now = glfwGetTime();
        const double elapsed = now - previous;
        previous = now;
        app->runSteps(elapsed);
        app->drawFrame();
    }
    app->stopSystems();
    return app->windowFailed ? 1 : 0;
}
