// One game in play: it owns the player, enemies, trinkets and effects and advances them step by step.
#pragma once

#include "engine/entity.h"
#include "engine/types.h"
#include "game/controls.h"
#include "game/effects/fx.h"
#include "game/hud.h"
#include "game/player.h"
#include "game/run_stats.h"
#include "game/tutorial_hints.h"

#include <optional>
#include <vector>

class BackgroundScene;
class Enemy;
class GameMode;
class Lightning;
class Renderer;
class Trinket;
struct ScheduleGroup;

// The game's transitions between waves and at the end of a run.
enum class TransitionKind : int { None = 0, WaveComplete = 1, EndOfRun = 2 };

// A live enemy beam of this step and the enemy it belongs to; neither is owned by the list.
struct EnemyBeam {
    Lightning* beam = nullptr;
    Enemy* owner = nullptr;
};

// A pull on the camera from where something happened, fading over its duration.
struct CameraAttractor {
    float x = 0.0f;
    float y = 0.0f;
    float strength = 0.0f;
    float elapsed = 0.0f;   // seconds
    float duration = 0.0f;  // seconds
};

// Key boxes of the spawn placement, in world units.
constexpr float kSpawnKeepOutSide = 320.0f;
constexpr float kClusterKeepOutSide = 240.0f;
constexpr float kTrinketKeepOutSide = 400.0f;

// Play stands still this long after a SUPERBEAM starts (the scaled step is 0): its first kill comes
// no sooner, which the sound mix is built around.
constexpr float kSuperbeamFreezeTime = 0.45f;

// Schedule ids: enemies the game makes itself, and "any schedule" in the counts.
constexpr int kNoSchedule = -1;
constexpr int kAnySchedule = -2;

// The game is also the collision interface its entities move through: it reports no obstacle.
class Game final : public World {
public:
    // Takes over an already built mode and begins it.
    explicit Game(GameMode* mode);
    // Deletes every effect, enemy, pending spawn, trinket and the mode.
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // One step of dt seconds (at most 1/30) with a copy of the controls the step may change.
    void update(float dt, PlayerControls controls);

    // World: no obstacle anywhere.
    int surfaceKind() override;
    bool sweepTest(float x0, float y0, float x1, float y1, int flags, WorldHit* out) override;
    bool sweepTest2(float x0, float y0, float x1, float y1, int flags, WorldHit* out) override;
    void tick(float dt) override;

    // Hits, kills and collisions.
    // One unit of damage; a kill scores multiplier x score value (doubled during the SUPERBEAM).
    void hitEnemy(Enemy* enemy, bool byPlayer);
    // The enemy's death by damage or by rule: explosion, kill sound, camera pull, ripple when byPlayer.
    void killEnemy(Enemy* enemy, bool byPlayer);
    bool beamHitsEnemy(const Lightning& beam, Enemy* enemy) const;
    bool touchesPlayer(const Player& player, Enemy* enemy) const;

    // Spawn placement and the enemy factory.
    // The square of the given side ahead of the moving Player.
    Rect playerKeepOutBox(float side) const;
    Vec2 randomArenaPoint(bool groupCentre);
    Vec2 randomEnemyPosition(int type);
    // A distance of exactly the type's limit counts as spaced.
    bool isSpacedForType(int type, float x, float y) const;
    Vec2 clusterMemberPosition(int type, float centreX, float centreY);
    int pickPatrolStationSide();
    Vec2 freeTrinketPosition();
    Vec2 trinketPositionNear(Enemy* enemy);
    bool isTrinketSpotFree(bool nearEnemy, float x, float y) const;
    // Live (not dying) enemies of the type and schedule (kAnySchedule for any).
    int countEnemies(int type, int scheduleId) const;
    int countOptionalEnemies(int scheduleId) const;
    // Spawns or retires enemies of the type until n are live.
    void setEnemyCount(int type, int n);
    // Builds an enemy of the type and appends it to the enemy list;
    // without a position it picks one. Raises spawnedThisStep when something was built.
    void spawnEnemy(int type, int scheduleId, std::optional<Vec2> position, float extraDelay);
    // n drops of one Cube (70 %) or four Diamonds, handed to carriers or put on the field.
    void dropTrinkets(const std::vector<Enemy*>& candidates, int n);

    // Runs one group of a wave script (defined with the wave scripts).
    void runScriptGroup(const ScheduleGroup& group, int scheduleId, int* placedCount, int* quota);

    // Trinket helpers.
    // The tutorial's first trinkets appear in lanes away from the Player.
    bool tutorialTrinketLanes() const;
    Vec2 tutorialTrinketPosition() const;
    void drawTrinketMarkers(Renderer& renderer);

    // Transition factors of the background speed and the height-map grid lift.
    float backgroundSpeed() const;
    float transitionLift() const;

    // Camera.
    void cameraLookAhead(std::vector<Vec2>& offsets) const;
    float cameraZoomFor(const std::vector<Vec2>& offsets) const;
    Vec2 cameraCentre(float zoom, const std::vector<Vec2>& offsets) const;
    Rect cameraFocusBox() const;
    void updateCameraTarget();
    void followCamera(float dt);
    float effectiveZoom() const;
    Vec2 cameraPosition() const;
    Vec2 viewPoint(float x, float y) const;

    // HUD.
    void hudLayout(HudSlot out[kHudSlotCount]);
    void updateMultiplierMeter(float dt);

    // Drawing.
    void draw(Renderer& renderer);
    int drawEnemyBand(Renderer& renderer, int first, int maxLayer);
    void drawAsteroidWarnings(Renderer& renderer, Color colour);
    void drawEndOfRunOverlay(Renderer& renderer);
    Rect placeScreenLabel(float d, float w, float h, const std::vector<Rect>& taken, float x, float y) const;

    RunStats runStats;             // first member: handed whole to the best-score check
    int highestWaveAtStart = 0;    // Settings::highestWave when the game was built
    float time = 0.0f;             // game clock; stops once the mode is complete
    BackgroundScene* background = nullptr;   // the application's scene, not owned
    FxList fxLow;                  // scaled step
    FxList fxGlow;                 // scaled step, drawn additive
    FxList fxHigh;                 // scaled step
    FxList fxLowUnscaled;          // real step
    FxList fxHud;                  // real step, HUD coordinates
    Player player;
    std::vector<Enemy*> enemies;         // owned; sorted by draw layer every step
    std::vector<Enemy*> pendingSpawns;   // owned; join enemies at the next step
    std::vector<EnemyBeam> enemyBeams;   // this step's live enemy beams
    std::vector<Trinket*> trinkets;      // owned
    Vec2 viewCentre;
    float viewZoom = 1.0f;
    Rect viewRect;                       // the last target view
    std::vector<CameraAttractor> attractors;
    Vec2 attractorOffset;
    Vec2 attractorWobble;
    float attractorPull = 0.0f;
    Vec2 attractorTarget;
    GameMode* mode = nullptr;            // owned
    int asteroidTarget = 0;
    int patrolStationTarget = 0;
    int cubeMarkersLeft = 3;
    int diamondMarkersLeft = 8;
    float meterShown = 0.0f;
    float meterRiseFrom = 0.0f;
    float meterRise = 0.0f;
    int multiplierShown = 1;
    int progressShown = 0;
    float progressStepTime = 0.0f;
    int newSegments = 0;
    float levelFlash = 0.0f;
    TutorialHints hints;
    TransitionKind transition = TransitionKind::None;
    float transitionTime = 0.0f;
    bool introActive = false;
    float introProgress = 0.0f;
    bool spawnedThisStep = false;

private:
    void pickUpTrinkets();
    // The nearest enemy the beam touches; cuts the beam there.
    Enemy* nearestBeamTarget();
    // Targeting and the damage ticks of the Player's beam.
    void aimBeam(float dt);
    // Updates every enemy and deletes the dead ones, clearing the beam target first.
    void updateEnemies(float dt);
    void hitPlayerByContact();
    void hitPlayerByEnemyBeams();
    void topUpAsteroids();
    // A new Asteroid of a random variant.
    Enemy* buildAsteroid(int scheduleId);
    // A new enemy of a single-enemy kind at p, or null for the kinds the factory does not build.
    Enemy* buildEnemy(int type, int scheduleId, Vec2 p);
    void updateAttractors(float dt);
    // Every trinket on the field (spawn delay over), as entities.
    std::vector<Entity*> placedTrinkets() const;
    // Where the arena shows through the top of a view of zoom z centred on c.
    Rect viewAt(float zoom, Vec2 centre) const;
};

// The game being played, owned by the application; null before the first game.
extern Game* gGame;

// r moved clear of each taken rectangle in turn (once each), by the shortest of four moves.
Rect pushRectClear(Rect r, const std::vector<Rect>& taken);

// True when the first enemy draws in a lower layer.
bool compareDrawLayer(const Enemy* a, const Enemy* b);
