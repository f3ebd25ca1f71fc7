// The game's entry point: configure the engine, run the application, return its result.
#include "app/gloamrush_app.h"

int main() {
    TavrikApp* app = new GloamrushApp(makeAppConfig());
    gApp = app;
    const int result = app->run();
    delete app;
    gApp = nullptr;
    return result;
}
