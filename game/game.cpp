// The game object: construction, ownership and the fixed order of one step.
#include "game/game.h"

#include "app/settings.h"
#include "engine/geometry.h"
#include "engine/random.h"
#include "game/background_scene.h"
#include "game/camera.h"
#include "game/effects/player_effects.h"
#include "game/end_of_run.h"
#include "game/enemies/enemy.h"
#include "game/game_mode.h"
#include "game/sound_cues.h"
#include "game/trinket.h"
#include "game/waves_mode.h"

#include <algorithm>
#include <cmath>

// Owns the player, enemies, pending spawns, trinkets, effect lists and the game mode, and runs
// each step in a fixed order. Hit stop and the SUPERBEAM start count down in real time, along with
// the unscaled and HUD effects. Everything else uses a scaled step: player, trinket pickup, beam,
// queued spawns, mode, asteroid top-up, enemy updates and removal, draw-layer sort, player hits,
// trinkets, effects, camera pull and camera follow. Enemies that spawn others queue them in
// pendingSpawns; they join the list at the next step. The destructor clears gGame and the
// background's link when they point at this game.
Game* gGame = nullptr;

namespace {

constexpr float kPlayerStartX = 720.0f;
constexpr float kPlayerStartY = 400.0f;
constexpr float kBeamTickPeriod = 0.05f;
constexpr float kSuperbeamTickPeriod = 0.025f;
constexpr float kBeamHitHoldTime = 0.75f;
constexpr int kTutorialCubeMarkers = 4;

void deleteEffects(FxList& list) {
    for (FX* fx : list.items) {
        delete fx;
    }
    list.items.clear();
}

// Positive values stop at 0; zero and negative values are left as they are.
float countDown(float value, float dt) {
    return value > 0.0f ? std::max(value - dt, 0.0f) : value;
}

// Uses floor, so negative inputs also land in [0, 1).
float fraction(float v) {
    return v - std::floor(v);
}

}  // namespace

// Orders by ascending draw layer; std::sort is not stable, so enemies on one layer may swap order
// from step to step.
bool compareDrawLayer(const Enemy* a, const Enemy* b) {
    return a->drawLayer() < b->drawLayer();
}

Game::Game(GameMode* mode) : player(this, kPlayerStartX, kPlayerStartY) {
    runStats.valid = true;
    highestWaveAtStart = gSettings.highestWave;
    background = gBackgroundScene;
    if (background != nullptr) {
        background->game = this;
    }
    gCameraMarginX = kCameraMargin;
    gCameraMarginY = kCameraMargin;
    // The camera target must be set first, because the view centre and zoom are taken from
    // viewRect.
    updateCameraTarget();
    viewCentre = {viewRect.x + viewRect.w * 0.5f, viewRect.y + viewRect.h * 0.5f};
    viewZoom = zoomToFit(viewRect.w, viewRect.h);
    this->mode = mode;
    hints = TutorialHints(this);
    if (hints.active) {
        cubeMarkersLeft = kTutorialCubeMarkers;
    }
    // The mode begins before the lives are read from it.
    mode->begin(this);
    player.lives = mode->initialLives();
}

Game::~Game() {
    deleteEffects(fxLow);
    deleteEffects(fxGlow);
    deleteEffects(fxHigh);
    deleteEffects(fxLowUnscaled);
    deleteEffects(fxHud);
    // The beam's target pointer is dropped before the enemies it may point at are deleted.
    player.beamTarget = nullptr;
    deleteEntities(enemies);
    deleteEntities(pendingSpawns);
    deleteEntities(trinkets);
    delete mode;
    mode = nullptr;
    hints.hints.clear();
    attractors.clear();
    enemyBeams.clear();
    // Nothing may keep reaching a deleted game.
    if (background != nullptr && background->game == this) {
        background->game = nullptr;
    }
    if (gGame == this) {
        gGame = nullptr;
    }
}

int Game::surfaceKind() {
    return 1;
}

bool Game::sweepTest(float, float, float, float, int, WorldHit*) {
    return false;
}

bool Game::sweepTest2(float, float, float, float, int, WorldHit*) {
    return false;
}

void Game::tick(float) {}

void Game::update(float dt, PlayerControls controls) {
    gCameraMarginX = kCameraMargin;
    gCameraMarginY = kCameraMargin;
    // These count down with the real dt, so they still run out while the world is slowed or
    // frozen.
    player.hitStop = countDown(player.hitStop, dt);
    player.superbeamStart = countDown(player.superbeamStart, dt);

    fxLowUnscaled.update(dt);
    updateMultiplierMeter(dt);
    fxHud.update(dt);
    hints.update(dt);

    // e.g. a hit stop of 0.3 runs the world at 0.7 x dt, and it stops entirely while 1 minus
    // superbeamStart is below kSuperbeamFreezeTime.
    float slowed = 1.0f - player.hitStop;
    float frozen = (1.0f - player.superbeamStart) < kSuperbeamFreezeTime ? 0.0f : 1.0f;
    float s = std::min(slowed, frozen) * dt;

    bool complete = mode->isComplete();
    // Late in the end-of-run transition the player's input is ignored.
    if (complete && transition == TransitionKind::EndOfRun && transitionTime > kEndFlashLong.start) {
        controls.moveX = 0.0f;
        controls.moveY = 0.0f;
        controls.fire = false;
        controls.superbeam = false;
    }
    // Game time stops once the mode reports the run complete.
    if (!complete) {
        time += s;
    }
    if (transition != TransitionKind::None) {
        transitionTime += s;
        // Only the wave-complete transition ends by itself; end of run keeps counting.
        if (transition == TransitionKind::WaveComplete && transitionTime > kWaveCompleteDuration) {
            transition = TransitionKind::None;
            transitionTime = 0.0f;
        }
    }

    if (background != nullptr) {
        background->update(s);
    }
    player.update(s, controls);
    pickUpTrinkets();
    aimBeam(s);

    // Enemies queued during the last step join now, so they are updated in this step.
    enemies.insert(enemies.end(), pendingSpawns.begin(), pendingSpawns.end());
    pendingSpawns.clear();
    mode->update(s);
    // Cleared just before the enemy updates, so the beam hit test below sees only beams added
    // after this point.
    enemyBeams.clear();
    topUpAsteroids();
    updateEnemies(s);
    // Sorted after removal because the swap-and-pop in updateEnemies reorders the list.
    std::sort(enemies.begin(), enemies.end(), compareDrawLayer);

    hitPlayerByContact();
    hitPlayerByEnemyBeams();

    updateEntities(trinkets, s);
    fxLow.update(s);
    fxGlow.update(s);
    fxHigh.update(s);
    // One spawn sound per step, however many enemies appeared.
    if (spawnedThisStep) {
        spawnedThisStep = false;
        playCue("enemy_spawn");
    }
    updateAttractors(s);
    followCamera(s);
}

// Skips trinkets that are dead, still delayed or not touching the player; a collected one is
// marked dead rather than erased while the list is being walked.
void Game::pickUpTrinkets() {
    for (Trinket* trinket : trinkets) {
        if (!trinket->alive || trinket->spawnDelay > 0.0f || !trinket->overlaps(player)) {
            continue;
        }
        player.collectTrinket(trinket);
        if (trinket->kind == TrinketKind::Cube) {
            --cubeMarkersLeft;
        } else {
            --diamondMarkersLeft;
        }
        spawnTrinketPickup(fxLow, player, *trinket);
        trinket->alive = false;
        playCue("trinket_pickup");
    }
}

Enemy* Game::nearestBeamTarget() {
    // Starting from the beam's length means only enemies closer than its current end count, and
    // the beam is cut to the hit; e.g. length 600 and an enemy 250 away leave a beam of 250.
    float best = player.beam.length;
    Enemy* target = nullptr;
    for (Enemy* enemy : enemies) {
        // With the player out of lives the search stops at once, returning null and leaving the
        // length unchanged.
        if (player.lives < 0) {
            break;
        }
        if (enemy->spawnTimer > 0.0f || enemy->hitTimer > 0.0f || !beamHitsEnemy(player.beam, enemy)) {
            continue;
        }
        Vec2 d = enemy->position - Vec2{player.beam.x, player.beam.y};
        float distance = std::sqrt(dot(d, d));
        if (distance < best) {
            best = distance;
            target = enemy;
        }
    }
    player.beam.length = best;
    return target;
}

void Game::aimBeam(float dt) {
    Enemy* target = player.firing ? nearestBeamTarget() : nullptr;
    if (target == nullptr) {
        // With nothing hit the hit display lingers for up to kBeamHitHoldTime before it clears.
        player.beamHitTimer -= dt;
        player.beamTarget = nullptr;
        player.beamTickTime = 0.0f;
        if (player.beamHitTimer <= 0.0f) {
            player.beamHitting = false;
            player.beamHitTimer = 0.0f;
        }
        return;
    }
    player.beamHitting = true;
    player.beamHitPoint = target->position;
    player.beamHitTimer = kBeamHitHoldTime;
    // Switching targets restarts the tick accumulator, so damage cannot carry over from the last
    // enemy.
    if (target != player.beamTarget) {
        player.beamTarget = target;
        player.beamTickTime = 0.0f;
    }
    float period = player.superbeamRunning() ? kSuperbeamTickPeriod : kBeamTickPeriod;
    player.beamTickTime += dt;
    // At most one tick per step, with the remainder carried; e.g. a 0.05 period at 0.0167 per step
    // hits on every third step.
    if (player.beamTickTime >= period) {
        player.beamTickTime -= period;
        hitEnemy(target, true);
        // The SUPERBEAM finishes off what a tick leaves on its last unit of health.
        if (player.superbeamRunning() && target->health == 1) {
            hitEnemy(target, true);
        }
    }
}

void Game::topUpAsteroids() {
    // At most one asteroid is added per step until the count reaches asteroidTarget.
    if (mode->isComplete() || countEnemies(int(EnemyType::Asteroid), kAnySchedule) >= asteroidTarget) {
        return;
    }
    Enemy* asteroid = buildAsteroid(kNoSchedule);
    if (asteroid != nullptr) {
        asteroid->spawnTimer = 0.0f;
        enemies.push_back(asteroid);
    }
}

void Game::updateEnemies(float dt) {
    // As updateEntities, but the beam forgets its target before that enemy is deleted.
    for (std::size_t i = 0; i < enemies.size();) {
        Enemy* enemy = enemies[i];
        if (enemy->alive) {
            enemy->update(dt);
        }
        if (enemy->alive) {
            ++i;
            continue;
        }
        // onRemoved runs before delete so it can still read the enemy's fields and queue spawns.
        enemy->onRemoved();
        if (player.beamTarget == enemy) {
            player.beamTarget = nullptr;
        }
        delete enemy;
        enemies[i] = enemies.back();
        enemies.pop_back();
    }
}

void Game::hitPlayerByContact() {
    if (player.hitTimer != 0.0f || player.lives < 0) {
        return;
    }
    for (Enemy* enemy : enemies) {
        // Only the first touching enemy that is neither spawning nor dying hits the player in a
        // step.
        if (enemy->spawnTimer > 0.0f || enemy->dying || !touchesPlayer(player, enemy)) {
            continue;
        }
        player.hit(enemy);
        enemy->onHitPlayer(&player);
        return;
    }
}

void Game::hitPlayerByEnemyBeams() {
    if (player.hitTimer != 0.0f || player.lives < 0) {
        return;
    }
    // The player is tested as a circle of half its width against both triangles of each beam.
    Circle body{player.position, player.size.x * 0.5f};
    for (const EnemyBeam& pair : enemyBeams) {
        Triangle shape[2];
        pair.beam->hitTriangles(shape);
        if (body.overlapsTriangle(shape[0]) || body.overlapsTriangle(shape[1])) {
            Enemy* owner = pair.owner;
            player.hit(owner);
            owner->onHitPlayer(&player);
            return;
        }
    }
}

void Game::updateAttractors(float dt) {
    attractorTarget = {0.0f, 0.0f};
    float maxPull = 0.0f;
    // Expired attractors are swap-popped, so i only advances past live ones.
    for (std::size_t i = 0; i < attractors.size();) {
        CameraAttractor& attractor = attractors[i];
        attractor.elapsed += dt;
        if (attractor.elapsed >= attractor.duration) {
            attractors[i] = attractors.back();
            attractors.pop_back();
            continue;
        }
        // Pull falls from strength to 0 along a sine; e.g. halfway through it is 0.707 x strength.
        float pull = std::sin((1.0f - attractor.elapsed / attractor.duration) * kHalfPi) * attractor.strength;
        maxPull = std::max(maxPull, pull);
        attractorTarget += normalized(Vec2{attractor.x, attractor.y} - player.position) * pull;
        ++i;
    }
    // The summed pull is capped at 1.2 times the strongest single pull.
    float limit = maxPull * 1.2f;
    float length = std::sqrt(dot(attractorTarget, attractorTarget));
    if (length > limit) {
        attractorTarget = attractorTarget * (limit / length);
        length = limit;
    }
    // Frame-rate independent easing: in one second the offset closes 97% of the gap, the pull
    // 98.5%.
    attractorOffset += (attractorTarget - attractorOffset) * float(1.0 - std::pow(0.03, double(dt)));
    attractorPull += (length - attractorPull) * float(1.0 - std::pow(0.015, double(dt)));
    float t = gGame != nullptr ? gGame->time : 0.0f;
    // Two periods, 2.2 s and 1.4 s, trace a looping wobble whose size is half the smoothed pull;
    // time comes from gGame, or 0 when there is none.
    float a = kTwoPi * fraction(t / 2.2f);
    float c = kTwoPi * fraction(t / 1.4f);
    attractorWobble = Vec2{std::cos(a) * std::sin(c), std::sin(a) * std::sin(c)} * (attractorPull * 0.5f);
}

float Game::backgroundSpeed() const {
    switch (transition) {
    case TransitionKind::WaveComplete:
        return waveCompleteBackgroundSpeed(transitionTime);
    case TransitionKind::EndOfRun:
        return endOfRunBackgroundSpeed(transitionTime);
    default:
        return 1.0f;
    }
}

float Game::transitionLift() const {
    switch (transition) {
    case TransitionKind::WaveComplete:
        return waveCompleteGridLift(transitionTime);
    case TransitionKind::EndOfRun:
        return endOfRunGridLift(transitionTime);
    default:
        return 0.0f;
    }
}

bool Game::tutorialTrinketLanes() const {
    // True only in the tutorial on the first wave of waves mode while the move hint is still open;
    // without a move hint it is false.
    if (!hints.active || mode == nullptr || mode->type() != GameModeWaves) {
        return false;
    }
    if (static_cast<const WavesMode*>(mode)->waveIndex != 0) {
        return false;
    }
    for (const TutorialHint& hint : hints.hints) {
        if (hint.id == HintMove) {
            return !hint.done;
        }
    }
    return false;
}

Vec2 Game::tutorialTrinketPosition() const {
    constexpr float kLaneWidth = 480.0f;
    // Lanes are 480 wide; a player in lane 1 sends the trinket to a random side lane, and anywhere
    // else to lane 1. e.g. x = 100 gives lane 0, so the trinket lands near x = 720 (plus or minus
    // 80) and y = 400 (plus or minus 120).
    int lane = int(player.position.x / kLaneWidth);
    if (lane == 1) {
        int side = randomValue();
        lane = side % 2 != 0 ? 2 : 0;
    } else {
        lane = 1;
    }
    float jitterX = randomUnit();
    float jitterY = randomUnit();
    return {float(lane) * kLaneWidth + kLaneWidth * 0.5f + (2.0f * jitterX - 1.0f) * 80.0f,
            400.0f + (2.0f * jitterY - 1.0f) * 120.0f};
}
