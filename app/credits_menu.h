// The credits screen: the credit lines scrolling up through a fixed content area, steered by the
// vertical move control, with the version text in the screen's bottom-left corner.
#pragma once

#include "app/credits_lines.h"
#include "app/menu.h"

#include <vector>

// The content area the lines scroll through.
constexpr float kCreditsWidth = 512.0f;
constexpr float kCreditsHeight = 360.0f;
// The list starts this far down the area, and closes once its last line has risen this far past it.
constexpr float kCreditsStartDepth = 0.75f * kCreditsHeight;
constexpr float kCreditsEdgeFade = 16.0f;    // lines fade out over this much at both edges
constexpr float kCreditsFadeInScroll = 50.0f; // the whole list fades in over the first units
constexpr float kCreditsBaseSpeed = 25.0f;   // units per second with no input
constexpr float kCreditsSpeedBoost = 5.0f;   // a full move adds this many base speeds

class CreditsMenu : public Menu {
public:
    CreditsMenu();

    Vec2 contentSize() const override;
    // Scrolls by the move control and leaves on a confirming input or at the end of the list.
    void update(float dt, const MenuInput& input) override;
    // The version text, then the visible lines faded at the area's edges.
    void drawContent(Renderer& renderer, const MenuBox& box, float alpha) override;

    // The scroll past which the list has gone out of the top of the area.
    float endScroll() const;

    float scroll = 0.0f;                    // never below 0
    std::vector<CreditLine> creditLines;
    std::vector<float> lineOffsets;         // top of each line below the first line's top
};

// Units per second for a vertical move value v (-1 up to 1, down positive): backwards while any
// upward move is held.
float creditsScrollSpeed(float v);
// How much of a line shows at top t and bottom b within the area: fading over the edges.
float creditsEdgeFade(float top, float bottom);
// A new credits menu for the caller to push.
CreditsMenu* makeCreditsMenu();
