// The base of every hostile object in the arena: health, spawn-in, hit timer, death fade and
// the trinkets it carries, with the traits the game asks every kind for.
#pragma once

#include "engine/entity.h"
#include "engine/geometry.h"
#include "game/enemies/spawn_portal.h"

#include <vector>

class Game;
class Player;
class Renderer;
class Trinket;

// The kinds of enemy, as typeId answers them and as wave scripts and the factory name them.
enum class EnemyType : int {
    Grunt = 0,
    Missile = 1,
    MissileEmitter = 2,
    Tadpole = 3,
    Diver = 4,
    Beamer = 5,
    BorderBeamer = 6,
    Asteroid = 7,
    Patrol = 8,
    PatrolStation = 9,      // a station on the default box
    PatrolStationPath = 10, // a station on an explicit box
    Snake = 11,
    SnakeSmall = 12,
    SnakeLarge = 13,
    BulletEnemy = 14,
};
// How many kinds there are, numbered from 0: it follows the last one above.
constexpr int kEnemyTypeCount = int(EnemyType::BulletEnemy) + 1;

// How big a death is: the explosion effect, kill-sound tier and camera pull follow it.
enum class ExplosionSize : int { Small = 0, Medium = 1, Large = 2 };

// The arena every enemy keeps to by its own rule.
constexpr float kArenaWidth = 1440.0f;
constexpr float kArenaHeight = 800.0f;
// Seconds an enemy takes to arrive, and to fade out once dying.
constexpr float kEnemySpawnTime = 1.5f;
constexpr float kEnemyDeathFadeTime = 0.75f;
// carriedValue below which an ordinary enemy still takes a trinket.
constexpr int kEnemyCarryLimit = 4;

// How an arriving enemy is shown at the current spawn timer.
struct SpawnInLook {
    bool showPortal = false; // the portal rings are drawn (kinds with a portal only)
    bool showBody = false;   // drawBody / drawUnderlay are called with scale and alpha
    float scale = 1.0f;
    float alpha = 1.0f;
};

class Enemy : public TopdownEntity {
public:
    // Deletes the carried trinkets and takes this enemy's beams out of the game's enemy beams.
    ~Enemy() override;

    // One step. The base does the hit-timer countdown, the death fade and the movement; every
    // kind overrides it with the whole skeleton (spawnInStep, its behaviour, hitTimerAndFadeStep,
    // movement, its arena rule).
    void update(float dt) override;
    // Enemies are drawn by the game through drawBody and drawUnderlay, never through this.
    void draw(Renderer& renderer) override;
    // Last word before deletion: puts the carried trinkets on the field.
    void onRemoved() override;

    // The kind's EnemyType.
    virtual int typeId() const = 0;
    // Points for a kill, before the multiplier.
    virtual int scoreValue() const = 0;
    // Weight in the Endless pacing and trinket budget.
    virtual int threatWeight() const = 0;
    // Must die for its script group to finish, and the camera keeps it in view. Base: true.
    virtual bool isRequired() const;
    // The body at (x, y), scaled and faded (spawn-in). Base: nothing.
    virtual void drawBody(Renderer& renderer, float x, float y, float scale, float alpha);
    // Drawn below every enemy body when hasUnderlay holds. Base: nothing.
    virtual void drawUnderlay(Renderer& renderer, float x, float y, float scale, float alpha);
    // Whether the game calls drawUnderlay. Base: false.
    virtual bool hasUnderlay() const;
    // Draw band, lower first; the enemy list is sorted by it. Base: 4.
    virtual int drawLayer() const;
    // Debugging aid: the contact shape in white, the beam shape in grey when it differs.
    virtual void drawCollisionShape(Renderer& renderer);
    // Called right after this enemy's body or beam hit the player. Base: nothing.
    virtual void onHitPlayer(Player* player);
    // ExplosionSize of the death. Base: Medium.
    virtual int explosionSize() const;
    // Number of debris colours. Base: 1.
    virtual int paletteSize() const;
    // Debris colour by index below paletteSize. Base: the inverse of the colour, opaque.
    virtual Color paletteColor(int index) const;
    // Arrives without the portal warning (zooming in over the whole spawn time). Base: false.
    virtual bool skipsSpawnPortal() const;
    // Contact with the player is tested against collisionTriangles, else circles. Base: false.
    virtual bool hasTriangleBody() const;
    // The player's beam is tested against collisionTriangles, else the circle. Base: false.
    virtual bool hasTriangleBeamShape() const;
    // Appends the collision triangles in world units. Base: nothing.
    virtual void collisionTriangles(std::vector<Triangle>& out) const;
    // How strongly the camera keeps it in view. Base: 1.
    virtual float cameraWeight() const;
    // Whether a trinket drop may hand it one more. Base: carriedValue below 4.
    virtual bool canCarryTrinket() const;
    // Takes ownership of a trinket to release at death. Base: appends it.
    virtual void addTrinket(Trinket* trinket);
    // Puts every carried trinket on the field (diamonds near it, cubes at free spots), counts
    // them as placed and plays "trinket_spawn" once. Base: as described.
    virtual void releaseTrinkets();

    // Sum of 4 per carried Cube and 1 per carried Diamond.
    int carriedValue() const;
    // Sum of the offsets away from every other enemy of the type (any for -1) closer than radius.
    Vec2 separation(float radius, int type) const;
    // Starts the 0.75-s death fade.
    void startDying();

    // How the enemy shows at its spawn timer.
    SpawnInLook spawnInLook() const;
    // The body (with the portal while arriving) as the game draws it, at the rounded position.
    void drawArriving(Renderer& renderer);
    // The underlay as the game draws it while arriving: same visibility, scale and alpha, no portal.
    void drawUnderlayArriving(Renderer& renderer);

    Game* game;                           // not owned
    int scheduleId;                       // the spawn schedule that made it; -1 for none
    int health;
    int maxHealth;
    float hitTimer = 0.0f;                // beam hits are ignored while positive
    float spawnTimer = kEnemySpawnTime;   // arriving while positive
    bool dying = false;                   // fading out; no longer counted or touching
    float dyingTime = 0.0f;
    std::vector<Trinket*> carriedTrinkets; // owned until released
    SpawnPortal spawnPortal;

protected:
    // Only the kinds build enemies: a circle of diameter size on the game's collision interface.
    Enemy(Game* game, int scheduleId, int size, int health, float x, float y);

    // Counts the spawn timer down; when an extra delay ends re-rolls the position for typeId.
    // True while arriving: the caller's step ends there.
    bool spawnInStep(float dt);
    // hitTimer countdown and the death fade. True when the fade has just finished: the enemy is
    // dead and must not move this step.
    bool hitTimerAndFadeStep(float dt);
    // The common arena rule: an edge outside the arena is put back 1 unit inside and that velocity
    // component multiplied by -0.8. True when it bounced.
    bool bounceInsideArena();
};
