// Test doubles for game tests.
#include "game_test_support.h"

#include "app/settings.h"
#include "engine/random.h"
#include "engine/window.h"
#include "game/background_scene.h"

// These counters are never reset, so each test must delete every object it creates before the next
// test checks them.
int TestEnemy::sLive = 0;
int TestTrinket::sLive = 0;
int TestFx::sLive = 0;

bool TestMode::isGameOver() const {
    // Reads the current gGame rather than a stored game, and treats lives below zero as game over.
    return gGame != nullptr && gGame->player.lives < 0;
}

TestEnemy::TestEnemy(Game* game, int type, float x, float y, int health, int size, int scheduleId)
    : Enemy(game, scheduleId, size, health, x, y), type(type) {
    // Cleared so a test enemy can be targeted and can touch the player at once. Tests set it again
    // to model an arriving enemy.
    spawnTimer = 0.0f;
    ++sLive;
}

TestEnemy::~TestEnemy() {
    --sLive;
}

void TestEnemy::update(float dt) {
    ++updates;
    if (beamLive) {
        // Adds its beam to the game's list before the base update, once for each update it gets.
        game->enemyBeams.push_back({&beam, this});
    }
    Enemy::update(dt);
}

void TestEnemy::collisionTriangles(std::vector<Triangle>& out) const {
    for (const Triangle& t : triangles) {
        // Moves the stored triangles, which are relative to the enemy, into world space at its
        // current position.
        out.push_back({t.p0 + position, t.p1 + position, t.p2 + position});
    }
}

TestTrinket::TestTrinket(Game* game, TrinketKind kind, float x, float y) : Trinket(game, kind) {
    position = {x, y};
    ++sLive;
}

TestTrinket::~TestTrinket() {
    --sLive;
}

void GameFixture::SetUp() {
    // A fixed seed makes every unscripted random draw repeat from run to run.
    seedRandom(1);
    gVirtualWidth = 1280;
    gVirtualHeight = 720;
    gSettings = defaultSettings();
    // Kept off so the start state has 3 cube markers and no tutorial hints.
    gSettings.showTutorial = false;
    gBackgroundScene = new BackgroundScene();
    mode = new TestMode();
    game = new Game(mode);
    gGame = game;
}

void GameFixture::TearDown() {
    // The game goes first, because its destructor clears the scene's back link and so needs the
    // scene to still exist.
    delete game;
    gGame = nullptr;
    delete gBackgroundScene;
    gBackgroundScene = nullptr;
}

void GameFixture::step(float dt, const PlayerControls& controls) {
    game->update(dt, controls);
}

TestEnemy* GameFixture::addEnemy(int type, float x, float y, int health) {
    TestEnemy* enemy = new TestEnemy(game, type, x, y, health);
    game->enemies.push_back(enemy);
    return enemy;
}

PlayerControls GameFixture::firing(float aimAngle) {
    PlayerControls controls;
    controls.fire = true;
    controls.aimAngle = aimAngle;
    return controls;
}
