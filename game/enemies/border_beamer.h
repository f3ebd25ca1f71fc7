// One of a linked pair on the top and bottom borders that charge and then beam straight at each other.
#pragma once

#include "game/enemies/enemy.h"
#include "game/lightning.h"

// Seconds of the firing cycle, the sliding speed and the bars of the look.
constexpr float kBorderBeamerCycle = 8.0f;
constexpr float kBorderBeamerSpeed = 160.0f;
constexpr int kBorderBeamerBars = 6;

// What the drawing of a BorderBeamer reads.
struct BorderBeamerLook {
    float time = 0.0f;                        // the game's time, refreshed each step
    bool first = false;
    float lengths[kBorderBeamerBars] = {};    // bar lengths
    float offsets[kBorderBeamerBars] = {};    // phase offsets of the bars' pulse
    float rates[kBorderBeamerBars] = {};      // rates of the bars' pulse
    float charge = 0.0f;                      // 0 to 1 over the charge window
    float reach = 736.0f;                     // distance between the top and bottom emitters
};

// The two passes of the drawing.
enum class BorderBeamerPass : int { Body = 0, Underlay = 1 };

class BorderBeamer : public Enemy {
public:
    // side 0 top, 1 right, 2 bottom, 3 left; direction +1 or -1 is its sense of sliding.
    BorderBeamer(Game* game, int scheduleId, bool first, int side, int direction);
    // Unlinks its partner, so neither ever reads a deleted member.
    ~BorderBeamer() override;

    void update(float dt) override;
    void drawBody(Renderer& renderer, float x, float y, float scale, float alpha) override;
    void drawUnderlay(Renderer& renderer, float x, float y, float scale, float alpha) override;
    // Cancels a live beam with its cue and unlinks the pair: the other member stays idle.
    void onRemoved() override;

    int typeId() const override;
    int scoreValue() const override;
    int threatWeight() const override;
    bool isRequired() const override;
    bool hasUnderlay() const override;
    int drawLayer() const override;
    int paletteSize() const override;
    Color paletteColor(int index) const override;
    float cameraWeight() const override;
    bool canCarryTrinket() const override;

    // Both members linked and the partner alive and arrived.
    bool partnerReady() const;
    // Clears the link on both sides.
    void unlinkPartner();
    // The shape in local units, +y toward the arena.
    static void drawShape(Renderer& renderer, const BorderBeamerLook& look, float alpha, BorderBeamerPass pass);

    int side;                 // 0 top, 1 right, 2 bottom, 3 left
    int direction;            // +1 or -1
    bool first;               // the member that fires
    BorderBeamer* partner;    // the other member, not owned; null once either is removed
    Lightning beam;
    bool firing;              // the beam is live this step
    float cycleTime;          // seconds of the cycle since it arrived
    BorderBeamerLook look;

private:
    void keepInsideBorders();
    void aimBeamAtPartner(float dt);
    void updateCharge();
};

// A linked pair built as the factory builds it; not yet in any list.
struct BorderBeamerPair {
    BorderBeamer* first = nullptr;    // top border; receives any extra spawn delay
    BorderBeamer* second = nullptr;   // bottom border; appended to the enemy list before the first
};

// Draws the direction (odd: +1), builds the first on the top border and the second on the bottom
// border with the opposite direction, links them and gives the second the first's x.
BorderBeamerPair buildBorderBeamerPair(Game* game, int scheduleId);
