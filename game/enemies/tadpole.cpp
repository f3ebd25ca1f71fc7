// The Tadpole: darts toward the player in short bursts and splits into two smaller ones when it goes.
#include "game/enemies/tadpole.h"

#include "engine/random.h"
#include "engine/renderer.h"
#include "game/effects/enemy_effects.h"
#include "game/enemies/kill_worth.h"
#include "game/game.h"
#include "game/palette.h"

#include <cmath>

namespace {

// Drives a Tadpole through timed Rest, Dart and Swell phases: update switches the phase when its
// timer runs out and startDart times the new one, a Rest also aiming the next dart at a random
// point near the player. A generation above 0 whose split timer has run out swells after its next
// dart and then bursts. onRemoved, called by the game when the tadpole is taken out, queues two
// children one generation lower, may send nearby tadpoles scattering, and hands the carried
// trinkets to a child or drops them.
constexpr int kTadpoleSize = 24;
constexpr int kTadpoleHealth = 1;
constexpr float kRestTime = 0.2f;
constexpr float kDartTime = 0.8f;
constexpr float kSwellTime = 0.2f;
// Each phase lasts 0.7 to 1 times its length.
constexpr float kPhaseMin = 0.7f;
constexpr float kPhaseSpread = 0.3f;
// The dart's top speed, 10 slower per generation.
constexpr float kDartSpeed = 320.0f;
// Top speed is 320 at generation 0 and 300 at generation 2.
constexpr float kDartSpeedPerGeneration = 10.0f;
// Darts aim into a box around the player of 0.8 of its distance.
constexpr float kTargetBoxFraction = 0.4f;
// Children: unhittable at first, resting briefly before darting off sideways.
constexpr float kChildRestTime = 0.1f;
constexpr float kChildHitTime = 0.25f;
// Tadpoles this close to a dying one may scatter.
constexpr float kScatterRadius = 200.0f;
// Side of the square a scattering tadpole aims into.
constexpr float kScatterBox = 96.0f;
// Body: nose, side and tail distances, the tail stretching with speed.
constexpr float kBodyReach = 18.0f;
// At this speed the tail reaches three times kBodyReach.
constexpr float kTailStretchSpeed = 280.0f;
// The dark inner triangle sits at 0.8 of the body's reach.
constexpr float kShadeInset = 0.8f;

Vec2 dir(float angle) { return {std::cos(angle), std::sin(angle)}; }

// Index into the per-generation tables.
int generationIndex(int generation) { return generation < 0 ? 0 : (generation > 2 ? 2 : generation); }

float distanceBetween(Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    return std::sqrt(dot(d, d));
}

// Each enumerator is covered; the final return only serves values outside the enum.
float phaseLength(TadpoleDart kind) {
    switch (kind) {
    case TadpoleDart::Rest:
        return kRestTime;
    case TadpoleDart::Dart:
        return kDartTime;
    case TadpoleDart::Swell:
        return kSwellTime;
    }
    return kRestTime;
}

} // namespace

// The generation is clamped to 0 to 2 before indexing, so out-of-range generations reuse the end
// colours.
Color tadpoleColour(int generation) {
    return kGreenTriad[generationIndex(generation)];
}

Tadpole::Tadpole(Game* owner, int schedule, float x, float y) :
    Enemy(owner, schedule, kTadpoleSize, kTadpoleHealth, x, y) {
    // Each tadpole, children included, gets its own split delay of 2.5 to 4 seconds from here.
    splitTimer = 2.5f + 1.5f * randomUnit();
    heading = randomUnit() * kTwoPi;
    colour = generationColour();
}

Color Tadpole::generationColour() const { return tadpoleColour(generation); }

void Tadpole::startDart() {
    // The length is the base length times 0.7 to 1; e.g. a Dart with a random 0.5 lasts 0.8 x 0.85
    // = 0.68 s.
    dartTime = phaseLength(dartKind) * (kPhaseMin + kPhaseSpread * randomUnit());
    dartTimer = dartTime;
    if (dartKind != TadpoleDart::Rest) {
        return;
    }
    const Vec2 player = game->player.position;
    // The box is centred on the player with a side of 0.8 times the distance; e.g. at 500 away it
    // is 400 square, and the target is drawn evenly inside it.
    const float half = kTargetBoxFraction * distanceBetween(position, player);
    targetBox = {player.x - half, player.y - half, 2.0f * half, 2.0f * half};
    const float down = randomUnit();
    const float across = randomUnit();
    target = {targetBox.x + targetBox.w * across, targetBox.y + targetBox.h * down};
    heading = std::atan2(target.y - position.y, target.x - position.x);
    spawnTadpoleDartTrail(*this);
}

// startDart only times the dart here, as the kind is not Rest; the target is then picked by hand.
void Tadpole::scatterFrom(const Tadpole* dead) {
    dartKind = TadpoleDart::Dart;
    startDart();
    // The flee distance shrinks with closeness to the dead one; e.g. 50 away gives (200 - 50) x
    // 0.6 + 80 = 170.
    const float away = (kScatterRadius - distanceBetween(position, dead->position)) * 0.6f + 80.0f;
    const float towardDead = std::atan2(dead->position.y - position.y, dead->position.x - position.x);
    const Vec2 fleePoint = position - dir(towardDead) * away;
    // The target box is centred halfway between the flee point and the player, so the scatter
    // still bends back toward the player.
    const Vec2 middle = (fleePoint + game->player.position) * 0.5f;
    targetBox = {middle.x - kScatterBox * 0.5f, middle.y - kScatterBox * 0.5f, kScatterBox, kScatterBox};
    const float down = randomUnit();
    const float across = randomUnit();
    target = {targetBox.x + kScatterBox * across, targetBox.y + kScatterBox * down};
    velocity = {0.0f, 0.0f};
    heading = std::atan2(target.y - position.y, target.x - position.x);
    spawnTadpoleDartTrail(*this);
}

void Tadpole::update(float dt) {
    if (spawnInStep(dt)) {
        return;
    }
    colour = generationColour();
    // Generation 0 never counts down, so it never swells and bursts by itself.
    if (generation > 0) {
        splitTimer -= dt;
    }

    dartTimer -= dt;
    if (dartTimer <= 0.0f) {
        switch (dartKind) {
        case TadpoleDart::Rest:
            dartKind = TadpoleDart::Dart;
            break;
        case TadpoleDart::Dart:
            // Only a tadpole whose split timer has run out swells; the rest go back to resting.
            dartKind = generation > 0 && splitTimer <= 0.0f ? TadpoleDart::Swell : TadpoleDart::Rest;
            break;
        case TadpoleDart::Swell:
            // Bursts: the removal makes the two children.
            spawnHitDebris(*game, game->player, *this);
            alive = false;
            break;
        }
        // The phase kind changes first, so the new timer and any new target belong to the new
        // phase.
        startDart();
    }

    if (dartKind == TadpoleDart::Rest) {
        velocity = {0.0f, 0.0f};
    } else if (dartKind == TadpoleDart::Dart) {
        const float topSpeed = kDartSpeed - kDartSpeedPerGeneration * float(generation);
        // The speed follows sin(timer / 0.8 x pi / 2): a full 0.8 s dart starts at top speed and
        // eases to 0; e.g. 0.4 s left gives 0.707 x 320, about 226. Shorter darts start below top
        // speed.
        velocity = dir(heading) * (std::sin(dartTimer / kDartTime * kHalfPi) * topSpeed);
    }

    if (hitTimerAndFadeStep(dt)) {
        return;
    }
    TopdownEntity::update(dt);
    bounceInsideArena();
}

void Tadpole::onRemoved() {
    if (generation > 0) {
        Tadpole* children[2] = {new Tadpole(game, scheduleId, position.x, position.y),
                                new Tadpole(game, scheduleId, position.x, position.y)};
        const Vec2 toPlayer = game->player.position - position;
        const float playerAngle = std::atan2(toPlayer.y, toPlayer.x);
        int heir = -1;
        // dropGeneration lies between 0 and the generation, so a value other than the current one
        // means the trinkets drop further down and one random child inherits them.
        if (dropGeneration != generation && dropGeneration != -1) {
            heir = randomInt(2);
        }
        for (int i = 0; i < 2; ++i) {
            Tadpole* child = children[i];
            // A zeroed spawn timer makes children skip the spawn-in; the hit timer keeps them
            // unhittable for 0.25 s.
            child->spawnTimer = 0.0f;
            child->generation = generation - 1;
            child->colour = child->generationColour();
            child->dartKind = TadpoleDart::Rest;
            child->dartTimer = kChildRestTime;
            child->hitTimer = kChildHitTime;
            if (i == heir) {
                child->carriedTrinkets = carriedTrinkets;
                carriedTrinkets.clear();
                child->dropGeneration = dropGeneration;
            }
            // The two dart off to either side of the line to the player.
            child->heading = playerAngle + kHalfPi + float(i) * kPi + (2.0f * randomUnit() - 1.0f) * kPi / 4.0f;
            spawnTadpoleDartTrail(*child);
            // Children go to pendingSpawns, not enemies, because this runs while the game is
            // walking its enemy list; the next step appends them.
            game->pendingSpawns.push_back(child);
        }
    }

    for (Enemy* other : game->enemies) {
        if (other == this || other->typeId() != int(EnemyType::Tadpole)) {
            continue;
        }
        // Each other tadpole has an even chance, drawn before the distance check, and must also be
        // within kScatterRadius.
        const bool scatters = randomValue() % 2 == 1;
        if (scatters && distanceBetween(position, other->position) < kScatterRadius) {
            static_cast<Tadpole*>(other)->scatterFrom(this);
        }
    }
    // After a hand-over the list is already empty; otherwise the override drops the trinkets only
    // at the chosen generation.
    releaseTrinkets();
}

void Tadpole::drawBody(Renderer& renderer, float x, float y, float scale, float alpha) {
    if (dartKind == TadpoleDart::Swell && dartTime > 0.0f) {
        // During a Swell the scale grows from 1 toward 2 as the timer runs down.
        scale *= 2.0f - dartTimer / dartTime;
    }
    const float reach = kBodyReach * scale;
    const Vec2 centre{x, y};
    const float speed = std::sqrt(dot(velocity, velocity));
    const Vec2 nose = centre + dir(heading) * reach;
    const Vec2 left = centre + dir(heading + kHalfPi) * reach;
    const Vec2 right = centre + dir(heading - kHalfPi) * reach;
    // The tail lengthens with speed: at 280 it reaches three times the reach.
    const Vec2 tail = centre + dir(heading + kPi) * (reach * (1.0f + 2.0f * speed / kTailStretchSpeed));

    const Color body = withAlpha(colour, std::uint8_t(int(255.0f * alpha)));
    renderer.addTriangle(body, nose.x, nose.y, left.x, left.y, tail.x, tail.y);
    renderer.addTriangle(body, nose.x, nose.y, tail.x, tail.y, right.x, right.y);

    const Vec2 n = centre + (nose - centre) * kShadeInset;
    const Vec2 l = centre + (left - centre) * kShadeInset;
    const Vec2 r = centre + (right - centre) * kShadeInset;
    const Color shade = withAlpha(kBlack, std::uint8_t(int(128.0f * alpha)));
    renderer.addTriangle(shade, n.x, n.y, l.x, l.y, r.x, r.y);
}

int Tadpole::typeId() const { return int(EnemyType::Tadpole); }

int Tadpole::scoreValue() const {
    // Indexed by generation: 0 scores as twice split, 2 as whole.
    static constexpr Kill kKills[3] = {Kill::TadpoleSplitTwice, Kill::TadpoleSplitOnce, Kill::TadpoleWhole};
    return killWorth(kKills[generationIndex(generation)]);
}

int Tadpole::threatWeight() const {
    // The weight halves with each split: 24, 12, then 6.
    static const int kWeights[3] = {6, 12, 24};
    return kWeights[generationIndex(generation)];
}

int Tadpole::explosionSize() const { return int(ExplosionSize::Small); }

int Tadpole::drawLayer() const { return 5; }

int Tadpole::paletteSize() const { return 3; }

Color Tadpole::paletteColor(int index) const { return kGreenTriadInverse[index]; }

void Tadpole::addTrinket(Trinket* trinket) {
    Enemy::addTrinket(trinket);
    // Each new trinket draws the drop generation again, and it applies to everything carried.
    dropGeneration = randomInt(generation + 1);
}

void Tadpole::releaseTrinkets() {
    if (dropGeneration == generation) {
        Enemy::releaseTrinkets();
    }
}
