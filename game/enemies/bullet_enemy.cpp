// The Beamer's shot: a fast jagged bolt that cannot be hit and vanishes when it leaves the arena,
// ends its life or hits the Player.
#include "game/enemies/bullet_enemy.h"

#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "game/enemies/kill_worth.h"
#include "game/palette.h"

#include <cmath>

namespace {

constexpr int kBulletSize = 48;
constexpr int kBulletHealth = 9999;
constexpr float kRebuildPeriod = 0.1f;
constexpr float kDismissFadeTime = 0.5f;
// After hitting the Player it drifts back at a fifth of its speed.
constexpr float kDismissDrift = -0.2f;

constexpr int kLayerCount = 4;
constexpr std::uint8_t kLayerAlpha = 128;
// Alternate layers in the hot orange-red and a yellower orange.
constexpr Color kOuterLayerColour = kOrangeRed;
constexpr Color kInnerLayerColour = {249, 141, 8, 255};

const Rect kArena = {0.0f, 0.0f, kArenaWidth, kArenaHeight};

// One jagged spindle from start to end along local x, at most width across.
void addSpindle(TriangleModel& model, float start, float end, float width, Color colour) {
    const float length = end - start;
    const float f1 = (2.0f * randomUnit() - 1.0f) * width;
    const float f2 = (2.0f * randomUnit() - 1.0f) * width;
    const float f3 = (2.0f * randomUnit() - 1.0f) * width;
    const Vec2 centre[4] = {
        {start, 0.0f},
        {start + 0.25f * length, 0.25f * f1},
        {start + 0.75f * length, 0.15f * f2},
        {end, 0.1f * f3},
    };
    const float halfWidths[4] = {0.0f, width * 0.5f, width * 0.25f, 0.0f};
    Vec2 upper[4];
    Vec2 lower[4];
    for (int i = 0; i < 4; ++i) {
        upper[i] = centre[i] - Vec2{0.0f, halfWidths[i]};
        lower[i] = centre[i] + Vec2{0.0f, halfWidths[i]};
    }
    model.addTriangle({upper[0], upper[1], lower[1]}, colour);
    model.addTriangle({upper[1], upper[2], lower[2]}, colour);
    model.addTriangle({upper[1], lower[2], lower[1]}, colour);
    model.addTriangle({upper[2], upper[3], lower[3]}, colour);
    model.addTriangle({upper[2], lower[3], lower[2]}, colour);
}

} // namespace

BulletEnemy::BulletEnemy(Game* owner, int schedule, float x, float y, float angle) :
    Enemy(owner, schedule, kBulletSize, kBulletHealth, x, y),
    heading(angle) {
    velocity = Vec2{std::cos(angle), std::sin(angle)} * kBulletSpeed;
    rebuildModel();
    rebuildTicker = Ticker(kRebuildPeriod, true, -1);
}

void BulletEnemy::update(float dt) {
    // Never a beam target.
    hitTimer = 1.0f;
    life -= dt;
    if (dismissed) {
        dismissTime += dt;
    }
    const bool gone = life <= 0.0f || !rectsOverlap(bounds(), kArena) ||
                      (dismissed && dismissTime >= kDismissFadeTime);
    if (gone) {
        life = 0.0f;
        alive = false;
    }
    if (rebuildTicker.tick()) {
        rebuildModel();
    }
    if (hitTimerAndFadeStep(dt)) {
        return;
    }
    TopdownEntity::update(dt);
}

void BulletEnemy::onHitPlayer(Player*) {
    // A zero size overlaps nothing, so it hits only once.
    shape = BoxShape;
    size = {0.0f, 0.0f};
    dismissed = true;
    dismissTime = 0.0f;
    velocity = velocity * kDismissDrift;
}

void BulletEnemy::drawBody(Renderer& renderer, float x, float y, float scale, float alpha) {
    if (dismissed) {
        const float f = 1.0f - 2.0f * dismissTime;
        scale *= 0.75f + 0.25f * f;
        alpha *= f;
    }
    renderer.pushTransform();
    renderer.translate(x, y);
    // Turned half round: the model's -x points along the heading, its thin ends trail behind.
    renderer.rotate(heading + kPi);
    renderer.scale(scale, scale);
    model.drawTriangles(renderer, alpha);
    renderer.popTransform();
}

void BulletEnemy::rebuildModel() {
    model.clear();
    float start = -36.0f;
    float end = 49.0f;
    float width = 60.0f;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        const Color base = layer % 2 == 0 ? kOuterLayerColour : kInnerLayerColour;
        addSpindle(model, start, end, width, withAlpha(base, kLayerAlpha));
        start += 0.15f * end;
        end *= 0.85f;
        width *= 0.7f;
    }
}

int BulletEnemy::typeId() const { return int(EnemyType::BulletEnemy); }

int BulletEnemy::scoreValue() const { return killWorth(Kill::Worthless); }

int BulletEnemy::threatWeight() const { return 0; }

bool BulletEnemy::isRequired() const { return false; }

int BulletEnemy::drawLayer() const { return 7; }

float BulletEnemy::cameraWeight() const { return 0.0f; }

bool BulletEnemy::canCarryTrinket() const { return false; }
