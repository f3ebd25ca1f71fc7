// How a push or pop between two menus looks and how long it takes.
#pragma once

class Menu;

// A running push or pop animation between two menus.
struct MenuTransition {
    Menu* from = nullptr;     // outgoing
    Menu* to = nullptr;       // incoming
    bool deleteFrom = false;  // an animated pop: the transition owns from and deletes it
    float progress = 0.0f;    // 0 to 1
};

// How one menu of a transition looks at its progress.
struct MenuLook {
    float contentAlpha = 1.0f;
    bool showFrame = true;
    float morph = 0.0f;       // 0: own frame box, 1: the other menu's
    float titleAlpha = 1.0f;
    float titleSlide = 0.0f;  // in units of 24
    float panelAlpha = 1.0f;
};

// Seconds a transition takes: 0.5 between menus, 0.25 to or from the invisible placeholder.
float transitionDuration(const MenuTransition& transition);
// The look of menu in the transition; at rest without one.
MenuLook menuTransitionLook(const Menu* menu, const MenuTransition* transition);
