// The ship the user steers: movement, aim, the beam, the SUPERBEAM, trinkets, score, multiplier and lives.
#pragma once

#include "engine/entity.h"
#include "game/controls.h"
#include "game/lightning.h"
#include "game/ticker.h"

#include <cstdint>

class Enemy;
class Game;
class Renderer;
class Trinket;

constexpr float kPlayerSize = 22.0f;
constexpr float kPlayerDrag = 2160.0f;
constexpr float kPlayerMaxSpeed = 360.0f;
constexpr float kPlayerAcceleration = 51200.0f;   // per unit of move vector
constexpr float kPlayerBeamOffset = 32.0f;        // the beam starts this far ahead of the ship
constexpr float kPlayerBeamLength = 480.0f;
constexpr float kPlayerBeamWidth = 64.0f;
constexpr float kSuperbeamMeterFull = 7.0f;
constexpr float kSuperbeamDuration = 6.0f;
constexpr float kPlayerHitProtection = 3.0f;
constexpr float kSuperbeamStartProtection = 1.5f;
// While the SUPERBEAM runs, kill points, pickup points and multiplier progress count this many times.
constexpr int kSuperbeamScoreFactor = 2;
// A pickup scores its SUPERBEAM meter gain x this, at the scoring factor.
constexpr int kTrinketPointsPerMeter = 50;
// The meter a pickup fills: a diamond a quarter; a cube from half, near its end, up to the most while
// fresh. No pickup fills more than the most.
constexpr float kDiamondMeterGain = 0.25f;
constexpr float kMostMeterGain = 1.0f;

// What the ship drawing needs, handed to it whole; every field starts at 0.
struct ShipDrawState {
    float clock = 0.0f;             // game clock (plus the end-of-run transition time)
    float heading = 0.0f;           // radians, the direction of movement
    float speedFactor = 0.0f;       // speed / top speed
    float gameOverProgress = 0.0f;  // written by the drawing
    float glow = 0.0f;              // 0..1, lit while the SUPERBEAM is ready or running
    float superbeamPulse = 0.0f;    // 0..1, the SUPERBEAM gauge's growth
    float hitFlash = 0.0f;          // 0..1, the protection ring's strength
};

// Whether the superbeam control was down in the previous step; shared by every game.
extern bool gPrevSuperbeamControl;

class Player : public TopdownEntity {
public:
    // At (x, y), multiplier 1, everything else 0, false or null; a default beam.
    Player(Game* game, float x, float y);

    // The entity's own step is the plain movement; the game calls the full step below instead.
    using TopdownEntity::update;
    // One step of the ship with the game's scaled step.
    void update(float dt, PlayerControls controls);
    // The ship itself.
    void draw(Renderer& renderer) override;
    // The protection ring and the SUPERBEAM gauge, drawn below the enemies.
    void drawEffects(Renderer& renderer);

    // Hit by the hitter's body or beam; only while unprotected and alive.
    void hit(Enemy* hitter);
    // Picked up t (the game deletes it afterwards): statistics, multiplier, meter, points.
    void collectTrinket(Trinket* t);
    // Adds points, with a popup at (x, y) for a gain.
    void addScore(int points, float x, float y);
    // What kills and pickups are scored at: the multiplier, x kSuperbeamScoreFactor while the
    // SUPERBEAM runs.
    int scoringFactor() const;
    // Trinket value needed for the next multiplier level.
    int trinketsPerLevel() const;
    // The same rule at any multiplier: the HUD counts its segments by it.
    static int trinketsPerLevelAt(int multiplier);
    // Camera zoom factor: a dip at a hit, a swell at a SUPERBEAM start.
    float zoomPunch() const;
    // How strongly the camera swings toward the ship: at a hit or a SUPERBEAM start.
    float cameraPull() const;

    // The meter is full and no SUPERBEAM runs.
    bool superbeamReady() const;
    bool superbeamRunning() const { return superbeamTimer > 0.0f; }

    Game* game = nullptr;
    int lives = 0;
    float hitTimer = 0.0f;             // protection left
    std::int64_t score = 0;
    int multiplier = 1;
    int multiplierProgress = 0;
    float aim = 0.0f;
    Lightning beam;
    bool firing = false;
    float beamTickTime = 0.0f;
    Enemy* beamTarget = nullptr;       // not owned
    bool beamHitting = false;
    Vec2 beamHitPoint;
    float beamHitTimer = 0.0f;
    float superbeamMeter = 0.0f;       // 0..7
    float superbeamTimer = 0.0f;       // above 0: the SUPERBEAM runs
    float superbeamHold = 0.0f;        // the SUPERBEAM timer stands still while this runs down
    float hitStop = 0.0f;              // 1 at a hit; the game runs it down with the real step
    float superbeamStart = 0.0f;       // 1 at a SUPERBEAM start; the game runs it down likewise
    float lastHitAngle = 0.0f;         // from the hitter toward the ship
    bool exploded = false;             // the game-over explosion has played
    ShipDrawState ship;
    Ticker sparkleTicker;
    Ticker pulseTicker;

private:
    void steer(float dt, const PlayerControls& controls);
    void startBeamIfNew(bool firingNow);
    void placeBeam();
    void styleBeam(float dt);
    void keepBeamAlive();
    void checkSuperbeamControl(bool superbeamControl);
    void explodeAtGameOver();
    void updateDrawState(float dt);
    void recallMissiles(Enemy* hitter);
    float superbeamMeterGain(const Trinket& t) const;
    void extendRunningSuperbeam(float gain);
};

// The rise, hold and fall of the SUPERBEAM start's swell over b = 0..1; 0 outside.
float superbeamSwellEnvelope(float b);
