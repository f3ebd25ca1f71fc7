// The first wave's hint panels: move, shoot, collect trinkets and the SUPERBEAM.
#pragma once

#include "engine/types.h"

#include <string>
#include <vector>

class Game;
class Renderer;

enum TutorialHintId { HintMove = 0, HintShoot = 1, HintCollect = 2, HintSuperbeam = 3 };

struct TutorialHint {
    int id = 0;
    bool shown = false;
    bool done = false;
    float timer = 0.0f;   // seconds since done
};

constexpr float kHintFadeLength = 0.3f;     // a done panel fades out over this before it is gone
constexpr float kHintPanelInset = 16.0f;    // text inset and corner cut of a panel
constexpr float kHintTextSize = 3.0f;
constexpr float kHintPanelOffset = 48.0f;   // a placed panel keeps this far from its target on both axes
constexpr float kHintArrowGap = 24.0f;

// Seconds after done until the panel is gone.
float hintVisibleTime(int id);
// Panel opacity 0 to 1: full while shown and not done, fading out over the end of the visible time.
float hintFade(const TutorialHint& hint);
// Shown, and not done or done less than its visible time ago.
bool isHintVisible(const TutorialHint* hint);

// Height of one text line of a panel.
float hintLineStep();
// Width and height of a panel holding the lines.
Vec2 hintPanelSize(const std::vector<std::string>& lines);
// The box and its lines at rect; line i takes the done colour when bit i of doneBits is set.
void drawHintPanel(Renderer& renderer, const Rect& rect, float alpha, const std::vector<std::string>& lines,
                   unsigned doneBits);
// An arrowhead pointing from (x0, y0) toward (x1, y1), part of the way along.
void drawHintArrow(Renderer& renderer, float alpha, float x0, float y0, float x1, float y1);

// Active only on a Waves game started at the first wave with the tutorial option on.
struct TutorialHints {
    TutorialHints() = default;
    explicit TutorialHints(Game* game);

    // Real step: shows hints whose situation arose and marks the done ones.
    void update(float dt);
    // The panels in the arena, under the camera transform.
    void draw(Renderer& renderer);
    TutorialHint* find(int id);
    const TutorialHint* find(int id) const;
    bool shouldShow(int id);
    bool isDone(int id) const;
    // Places a panel beside the target toward the middle of the view, clear of the taken rectangles
    // and inside the view, draws it with an arrow to the target when asked, and adds its rectangle
    // to taken.
    Rect placeHintPanel(Renderer& renderer, float x, float y, float alpha, bool withArrow,
                        const std::vector<std::string>& lines, unsigned doneBits, std::vector<Rect>& taken) const;

    Game* game = nullptr;
    bool active = false;
    std::vector<TutorialHint> hints;
    float movedDistance = 0.0f;
    float fireTime = 0.0f;
    float targetX = 0.0f;   // the required trinket the collect hint points at
    float targetY = 0.0f;

private:
    void drawMoveShootPanel(Renderer& renderer, std::vector<Rect>& taken) const;
    void drawSuperbeamPanel(Renderer& renderer, std::vector<Rect>& taken) const;
    void drawCollectPanel(Renderer& renderer, std::vector<Rect>& taken) const;
};
