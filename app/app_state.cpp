// The application's state and clocks.
#include "app/app_state.h"

AppState gAppState = Menus;
float gElapsedTime = 0.0f;
float gStateTime = 0.0f;
std::optional<Rect> gShownGameMenuFrame;
