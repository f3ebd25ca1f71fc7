// The Tadpole: darts toward the player in short bursts and splits into two smaller ones when it goes.
#pragma once

#include "game/enemies/enemy.h"

// What the Tadpole's current timed phase is.
enum class TadpoleDart : int {
    Rest = 0,  // standing, turned toward the next target
    Dart = 1,  // moving, slowing to a stop
    Swell = 2, // growing before it bursts
};

// The body colour of a generation (2, 1 or 0).
Color tadpoleColour(int generation);

class Tadpole : public Enemy {
public:
    // Generation 2; its first step after arriving ends a dart at once and starts a rest.
    Tadpole(Game* game, int scheduleId, float x, float y);

    void update(float dt) override;
    // Splits into two of the next generation (above 0), may scatter the others, drops its trinkets.
    void onRemoved() override;
    void drawBody(Renderer& renderer, float x, float y, float scale, float alpha) override;

    int typeId() const override;
    int scoreValue() const override;
    int threatWeight() const override;
    int explosionSize() const override;
    int drawLayer() const override;
    int paletteSize() const override;
    Color paletteColor(int index) const override;
    // Also chooses again at which generation the carried trinkets drop.
    void addTrinket(Trinket* trinket) override;
    // Only at the chosen generation; otherwise a child takes them over at the split.
    void releaseTrinkets() override;

    // Starts the phase dartKind names; a Rest also picks the next target near the player.
    void startDart();
    // Darts away from a tadpole that has just died near it.
    void scatterFrom(const Tadpole* dead);
    Color generationColour() const;

    float heading = 0.0f;                 // radians: the current or next dart
    TadpoleDart dartKind = TadpoleDart::Dart;
    float dartTimer = 0.0f;               // seconds left in the phase
    float dartTime = 0.1f;                // the phase's full length
    Rect targetBox;                       // where the dart target was drawn from
    Vec2 target;
    int generation = 2;
    float splitTimer = 0.0f;              // may burst by itself once this runs out (generation > 0)
    int dropGeneration = -1;              // generation at which the carried trinkets drop; -1: none
};
