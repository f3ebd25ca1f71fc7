// An application whose only part is its window, for tests that need a real TavrikApp window: it
// steps and draws nothing, and when it goes it detaches the input it was given and leaves gApp.
#pragma once

#include "engine/input.h"
#include "engine/tavrik_app.h"

class WindowOnlyApp : public TavrikApp {
public:
    WindowOnlyApp() : TavrikApp(AppConfig()) {}
    ~WindowOnlyApp() override {
        if (gInputApp == this) {
            detachInput();
        }
        if (gApp == this) {
            gApp = nullptr;
        }
    }
    void init() override {}
    void update(float) override {}
    void draw() override {}
};
