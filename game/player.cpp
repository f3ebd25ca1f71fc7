// The ship the user steers: movement, aim, the beam, the SUPERBEAM, trinkets, score, multiplier and lives.
#include "game/player.h"

#include "app/app_state.h"
#include "engine/geometry.h"
#include "game/effects/hud_effects.h"
#include "game/effects/player_effects.h"
#include "game/enemies/enemy.h"
#include "game/game.h"
#include "game/game_mode.h"
#include "game/missile_recall.h"
#include "game/palette.h"
#include "game/sound_cues.h"
#include "game/trinket.h"
#include "game/vibration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The superbeam control's state from the previous call, kept so a press is acted on only at its
// edge; as a single global it is shared by every Player.
bool gPrevSuperbeamControl = false;

namespace {

constexpr float kSparklePeriod = 0.02f;
constexpr float kReadyPulsePeriod = 0.3f;
// collectTrinket snaps a meter above this to kSuperbeamMeterFull, and superbeamReady needs an
// exact match with that value.
constexpr float kSuperbeamSnap = 6.65f;          // a meter above this is full
constexpr float kSuperbeamTimerSnap = 5.7f;      // a running SUPERBEAM extended above this is full again
// Each trinket collected during a SUPERBEAM adds this much hold, up to kSuperbeamHoldMax; while
// hold remains, update counts it down instead of superbeamTimer.
constexpr float kSuperbeamHoldStep = 0.25f;
constexpr float kSuperbeamHoldMax = 0.75f;
constexpr float kCubeLifetime = 8.0f;
constexpr float kHitAttractorStrength = 25.0f;
constexpr float kHitAttractorDuration = 2.0f;

// Clamping at zero lets callers test timers with == 0.0f, as update does for the end cue.
float countDown(float value, float dt) { return std::max(value - dt, 0.0f); }

// 0 at hitStop 1 and 0, peaking at 1 when hitStop is 0.5.
float hitDip(float hitStop) { return std::sin((1.0f - hitStop) * kPi); }

} // namespace

// Quarter-sine rise over b 0..0.1, flat to 0.85, quarter-cosine fall to 0 at 1; b = 0.05 gives
// about 0.71, and anything outside 0..1 gives 0.
float superbeamSwellEnvelope(float b) {
    if (b < 0.0f || b >= 1.0f) {
        return 0.0f;
    }
    if (b < 0.1f) {
        return std::sin(b / 0.1f * kHalfPi);
    }
    if (b < 0.85f) {
        return 1.0f;
    }
    return std::cos((b - 0.85f) / 0.15f * kHalfPi);
}

Player::Player(Game* game, float x, float y) :
    TopdownEntity(game, CircleShape, kPlayerSize, kPlayerSize, x, y), game(game),
    sparkleTicker(kSparklePeriod, true, -1), pulseTicker(kReadyPulsePeriod, true, -1) {
    drag = kPlayerDrag;
    maxSpeed = kPlayerMaxSpeed;
}

bool Player::superbeamReady() const { return superbeamMeter == kSuperbeamMeterFull && !superbeamRunning(); }

void Player::update(float dt, PlayerControls controls) {
    // Read before the timers count down, so the end cue below fires on the call where the timer
    // reaches zero.
    const bool superbeamWasRunning = superbeamRunning();
    hitTimer = countDown(hitTimer, dt);
    if (superbeamHold > 0.0f) {
        superbeamHold = countDown(superbeamHold, dt);
    } else {
        superbeamTimer = countDown(superbeamTimer, dt);
    }
    // Rises at 8 per second, full after 0.125 s of protection, and drops to 0 at once when
    // protection ends.
    ship.hitFlash = hitTimer > 0.0f ? std::min(ship.hitFlash + 8.0f * dt, 1.0f) : 0.0f;

    steer(dt, controls);
    if (controls.fire) {
        aim = controls.aimAngle;
    }
    // The beam also stays on without fire while the SUPERBEAM start animation runs.
    startBeamIfNew(controls.fire || (superbeamRunning() && superbeamStart > 0.0f));
    placeBeam();
    styleBeam(dt);
    if (firing) {
        keepBeamAlive();
    }
    checkSuperbeamControl(controls.superbeam);
    if (superbeamWasRunning && superbeamTimer == 0.0f) {
        playCue("superbeam_end");
    }
    if (superbeamReady() && pulseTicker.tick()) {
        spawnSuperBeamPulse(*game, *this);
    }
    explodeAtGameOver();
    updateDrawState(dt);
}

void Player::steer(float dt, const PlayerControls& controls) {
    const Vec2 input{controls.moveX, controls.moveY};
    acceleration = std::sqrt(dot(input, input)) > 0.0f ? input * kPlayerAcceleration : Vec2{};
    TopdownEntity::update(dt);
    const float h = kPlayerSize / 2.0f;
    // position is the centre; the ship is put 1 unit inside whichever edge it crossed, e.g. x + h
    // reaching kArenaWidth sets x to kArenaWidth - 1 - h.
    if (position.x - h < 0.0f) {
        position.x = h + 1.0f;
    } else if (position.x - h + kPlayerSize >= kArenaWidth) {
        position.x = kArenaWidth - 1.0f - h;
    }
    if (position.y - h < 0.0f) {
        position.y = h + 1.0f;
    } else if (position.y - h + kPlayerSize >= kArenaHeight) {
        position.y = kArenaHeight - 1.0f - h;
    }
}

void Player::startBeamIfNew(bool firingNow) {
    if (firingNow && !firing) {
        // A fresh beam only on a new press, set to full length so it does not grow in over 0.25 s.
        beam = Lightning(kBeamColor, false, position.x, position.y, 0.0f, kPlayerBeamLength, kPlayerBeamWidth);
        beam.length = beam.fullLength;
    }
    firing = firingNow;
}

void Player::placeBeam() {
    beam.x = position.x + kPlayerBeamOffset * std::cos(aim);
    beam.y = position.y + kPlayerBeamOffset * std::sin(aim);
    beam.angle = aim;
}

void Player::styleBeam(float dt) {
    Color colour = kBeamColor;
    if (superbeamRunning()) {
        // s runs from 0 to 1 as superbeamStart falls from 1; the colour is fully SUPERBEAM by s
        // 0.5, and w overshoots before settling: s 0.75 gives m 0.5 and w 2.5, so 1050 extra
        // length and 3.5 times the width, while s 1 leaves w 1.
        const float s = 1.0f - superbeamStart;
        const float a = std::min(2.0f * s, 1.0f);
        const float m = s < 0.5f ? 0.0f : (s - 0.5f) * 2.0f;
        const float w = m + 4.0f * m * std::sin(m * kPi);
        colour = lerpColor(kBeamColor, a, kSuperbeamColor);
        beam.fullLength = kPlayerBeamLength + 420.0f * w;
        beam.width = kPlayerBeamWidth + kPlayerBeamWidth * w;
        // From w 0.7 on the length jumps straight to the target instead of growing.
        if (w >= 0.7f) {
            beam.length = beam.fullLength;
        }
    } else {
        beam.fullLength = kPlayerBeamLength;
        beam.width = kPlayerBeamWidth;
    }
    if (superbeamTimer > 0.0f && superbeamTimer < 2.0f) {
        // The blink quickens toward the end.
        const float u = 1.0f - superbeamTimer / 2.0f;
        // The sign flips where u² × 16 is a whole number: first at u 0.25 (timer 1.5 s), then at
        // about 0.354.
        colour = std::sin(u * u * 16.0f * kPi) < 0.0f ? kSuperbeamColor : kBeamColor;
    }
    beam.color = colour;
    // blendTriangleModels takes its colours from previous, so recolouring it before beam.update
    // carries the new colour into shown; white layers keep theirs.
    recolorTriangleModel(beam.shown, colour);
    recolorTriangleModel(beam.previous, colour);
    beam.update(dt);
}

void Player::keepBeamAlive() {
    if (superbeamRunning()) {
        keepSuperbeamFireLoop();
    } else {
        keepPlayerFireLoop();
    }
    if (sparkleTicker.tick()) {
        spawnPlayerSparkle(*game, beam);
    }
}

void Player::checkSuperbeamControl(bool superbeamControl) {
    // The refusal cue plays only on the call where the control turns on; the state is stored
    // before the early return so every call updates it.
    if (superbeamControl && !gPrevSuperbeamControl && !superbeamReady()) {
        playCue("superbeam_cant_use");
    }
    gPrevSuperbeamControl = superbeamControl;
    if (!superbeamControl || !superbeamReady()) {
        return;
    }
    superbeamTimer = kSuperbeamDuration;
    superbeamMeter = 0.0f;
    superbeamHold = 0.0f;
    hitTimer = std::max(hitTimer, kSuperbeamStartProtection);
    game->runStats.superbeamsUsed += 1;
    superbeamStart = 1.0f;
    spawnSuperBeamStart(*game, *this);
    playCue("superbeam_begin");
    addVibration({0, 0.0f, 1.2f});
}

void Player::explodeAtGameOver() {
    if (exploded || game->mode == nullptr || !game->mode->isGameOver()) {
        return;
    }
    // The ship has shrunk away 0.95 s into the game-over state.
    if (gStateTime <= 0.5f || (gStateTime < 2.0f && (gStateTime - 0.5f) / 1.5f < 0.3f)) {
        return;
    }
    exploded = true;
    spawnPlayerDeathBurst(*game, *this);
    playCue("player_gameover_explode");
    addVibration({2, 0.0f, 1.4f});
}

void Player::updateDrawState(float dt) {
    ship.clock = game->time;
    if (game->transition == TransitionKind::EndOfRun) {
        ship.clock += game->transitionTime;
    }
    ship.heading = std::atan2(velocity.y, velocity.x);
    ship.speedFactor = std::sqrt(dot(velocity, velocity)) / kPlayerMaxSpeed;
    if (superbeamRunning() || superbeamMeter == kSuperbeamMeterFull) {
        // Glow fades in over 0.5 s and out over 0.5 s.
        ship.glow = std::min(ship.glow + 2.0f * dt, 1.0f);
    } else {
        ship.glow = countDown(ship.glow, 2.0f * dt);
    }
    // Follows the start animation from 0 to 1, holds 1 while running, then decays at 1 per second.
    if (superbeamStart > 0.0f) {
        ship.superbeamPulse = 1.0f - superbeamStart;
    } else if (superbeamRunning()) {
        ship.superbeamPulse = 1.0f;
    } else {
        ship.superbeamPulse = countDown(ship.superbeamPulse, dt);
    }
}

void Player::hit(Enemy* hitter) {
    // A hit during a SUPERBEAM pushes a 20% stronger attractor: 30 instead of 25.
    const float strength = kHitAttractorStrength * (superbeamRunning() ? 1.2f : 1.0f);
    game->attractors.push_back({position.x, position.y, strength, 0.0f, kHitAttractorDuration});
    spawnPlayerHitShards(*game, *this, *hitter);
    spawnLifeLostIcon(*game, *this);
    playCue("player_hit");
    addVibration({1, 0.0f, 0.75f});

    hitStop = 1.0f;
    lastHitAngle = std::atan2(position.y - hitter->position.y, position.x - hitter->position.x);
    if (hitter->typeId() == int(EnemyType::Missile)) {
        recallMissiles(hitter);
    }

    // Integer halving with a floor of 1: 5 becomes 2, 1 stays 1.
    multiplier = std::max(multiplier / 2, 1);
    superbeamTimer = 0.0f;
    multiplierProgress = 0;
    const Color white{255, 255, 255, 255};
    spawnMultiplierText(*game, multiplier, false, &white);
    playCue("combo_down");

    hitTimer = std::max(hitTimer, kPlayerHitProtection);
    lives -= 1;
    // Knockback at full speed, directed from the hitter through the ship.
    velocity = normalized(position - hitter->position) * maxSpeed;
}

void Player::recallMissiles(Enemy* hitter) {
    for (Enemy* enemy : game->enemies) {
        if (enemy->typeId() == int(EnemyType::Missile)) {
            recallMissile(enemy, enemy == hitter);
        }
    }
}

void Player::collectTrinket(Trinket* t) {
    const int value = trinketValue(t->kind);
    game->runStats.trinketsCollected += value;
    const bool running = superbeamRunning();

    // A while loop, with the threshold re-read each time, since one large gain can raise several
    // levels and each level raises the threshold.
    multiplierProgress += running ? kSuperbeamScoreFactor * value : value;
    while (multiplierProgress >= trinketsPerLevel()) {
        multiplierProgress -= trinketsPerLevel();
        multiplier += 1;
        game->runStats.maxMultiplier = std::max(game->runStats.maxMultiplier, multiplier);
    }

    const float gain = superbeamMeterGain(*t);
    // Compared before and after so the ready cue and effects fire only on the collection that
    // fills the meter.
    const bool readyBefore = superbeamReady();
    superbeamMeter += gain;
    if (superbeamMeter > kSuperbeamSnap) {
        superbeamMeter = kSuperbeamMeterFull;
    }
    if (!readyBefore && superbeamReady()) {
        playCue("superbeam_ready");
        spawnSuperBeamReadyRings(*game, *this);
        spawnSuperBeamReadyHud(*game);
    }
    if (running) {
        extendRunningSuperbeam(gain);
    }

    const int points = int(gain * float(kTrinketPointsPerMeter) * float(scoringFactor()));
    addScore(points, t->position.x, t->position.y);
}

float Player::superbeamMeterGain(const Trinket& t) const {
    if (t.kind != TrinketKind::Cube) {
        return kDiamondMeterGain;
    }
    // A fresher cube fills more: the most with 7 s or more of its 8 s left.
    float r = t.lifetime / kCubeLifetime;
    r = r < 0.875f ? r / 0.875f : 1.0f;
    return kMostMeterGain * (0.5f + 0.5f * r);
}

void Player::extendRunningSuperbeam(float gain) {
    // Converts meter to seconds at the rate where a full meter buys kSuperbeamDuration.
    superbeamTimer += gain * (kSuperbeamDuration / kSuperbeamMeterFull);
    if (superbeamTimer > kSuperbeamTimerSnap) {
        superbeamTimer = kSuperbeamDuration;
    }
    superbeamHold = std::min(superbeamHold + kSuperbeamHoldStep, kSuperbeamHoldMax);
}

void Player::addScore(int points, float x, float y) {
    score += points;
    // Only positive amounts show a popup; the score changes either way.
    if (points > 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", points);
        spawnScorePopup(*game, text, x, y);
    }
}

int Player::scoringFactor() const {
    return superbeamRunning() ? multiplier * kSuperbeamScoreFactor : multiplier;
}

int Player::trinketsPerLevel() const { return trinketsPerLevelAt(multiplier); }

// The parameter shadows the member, so this works for any level: 1 gives 5, 14 gives 7, 15 gives
// 8, and from 28 on the cap of 12 holds.
int Player::trinketsPerLevelAt(int multiplier) {
    const float f = multiplier <= 14 ? 0.18f : 0.25f;
    const int n = int(float(multiplier) * f + 5.0f);
    return std::min(n, 12);
}

// The hit dip lowers zoom to 0.9 at hitStop 0.5; during the first 60% of the start animation the
// swell adds up to 0.2, and otherwise, including with no SUPERBEAM starting (superbeamStart 0, b
// 1), only the dip applies.
float Player::zoomPunch() const {
    const float c = 1.0f - 0.1f * hitDip(hitStop);
    const float b = 1.0f - superbeamStart;
    if (b >= 0.6f) {
        return c;
    }
    const float swell = b / 0.6f;
    return c + 0.2f * std::sin(swell * kPi) * superbeamSwellEnvelope(swell);
}

float Player::cameraPull() const {
    const float b = 1.0f - superbeamStart;
    float swellPull = 0.0f;
    if (b < 0.6f) {
        const float swell = b / 0.6f;
        swellPull = std::sin(swell * kPi) * superbeamSwellEnvelope(swell);
    }
    // The stronger of the two pulls is used rather than their sum.
    return std::max(hitDip(hitStop), swellPull);
}
