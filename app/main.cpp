// The game's entry point: configure the engine, run the application, return its result.
#include "app/gloamrush_app.h"
#include "engine/platform.h"

int main() {
    // A logout, shut-down or Ctrl+C closes the game as its window would: saved, log closed, exit 0.
    platformCatchStopSignals();
    TavrikApp* app = new GloamrushApp(makeAppConfig());
    gApp = app;
    const int result = app->run();
    delete app;
    gApp = nullptr;
    return result;
}
