// Test doubles for game tests: a controllable enemy, mode, trinket and effect, and a fixture with a live game.
#pragma once

#include "game/enemies/enemy.h"
#include "game/effects/fx.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/lightning.h"
#include "game/trinket.h"

#include <gtest/gtest.h>

#include <vector>

// A mode whose completion and lives the test sets; counts its steps.
class TestMode : public GameMode {
public:
    bool isComplete() const override { return complete; }
    bool isGameOver() const override;
    int initialLives() const override { return lives; }
    void update(float) override { ++updates; }
    GameModeType type() const override { return modeType; }

    bool complete = false;
    int lives = 3;
    int updates = 0;
    GameModeType modeType = GameModeNone;
};

// An enemy whose traits the test sets; it stands still and counts its steps and live instances.
class TestEnemy : public Enemy {
public:
    TestEnemy(Game* game, int type, float x, float y, int health = 2, int size = 32, int scheduleId = -1);
    ~TestEnemy() override;

    void update(float dt) override;
    int typeId() const override { return type; }
    int scoreValue() const override { return score; }
    int threatWeight() const override { return 0; }
    bool isRequired() const override { return required; }
    int drawLayer() const override { return layer; }
    int explosionSize() const override { return explosion; }
    bool hasTriangleBody() const override { return triangleBody; }
    bool hasTriangleBeamShape() const override { return triangleBeamShape; }
    void collisionTriangles(std::vector<Triangle>& out) const override;
    void onHitPlayer(Player*) override { ++hitsOnPlayer; }

    static int sLive;

    int type;
    int score = 10;
    bool required = true;
    int layer = 4;
    int explosion = 1;
    bool triangleBody = false;
    bool triangleBeamShape = false;
    std::vector<Triangle> triangles;   // relative to the position
    bool beamLive = false;             // registers its beam in the game's enemy beams each step
    Lightning beam;
    int updates = 0;
    int hitsOnPlayer = 0;
};

// A trinket that counts its live instances.
class TestTrinket : public Trinket {
public:
    TestTrinket(Game* game, TrinketKind kind, float x, float y);
    ~TestTrinket() override;
    static int sLive;
};

// An effect that draws nothing and counts its live instances.
class TestFx : public FX {
public:
    TestFx() { ++sLive; }
    ~TestFx() override { --sLive; }
    void draw(Renderer&, float, float, float, float, float, const Color*) override {}
    static int sLive;
};

// A fresh game of a TestMode in gGame, on a 1280 x 720 virtual screen, with a background scene.
class GameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Steps the game with the given controls.
    void step(float dt, const PlayerControls& controls = PlayerControls());
    TestEnemy* addEnemy(int type, float x, float y, int health = 2);
    // Controls that fire along the given angle.
    static PlayerControls firing(float aimAngle = 0.0f);

    TestMode* mode = nullptr;
    Game* game = nullptr;
};
