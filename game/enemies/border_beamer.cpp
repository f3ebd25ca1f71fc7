// One of a linked pair on the top and bottom borders that charge and then beam straight at each other.
#include "game/enemies/border_beamer.h"

#include "engine/random.h"
#include "engine/renderer.h"
#include "game/enemies/kill_worth.h"
#include "game/game.h"
#include "game/palette.h"
#include "game/sound_cues.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBorderBeamerSize = 64;
constexpr int kBorderBeamerHealth = 9999;
// Half the body size. It is used for clamping to the borders and for the beam's starting offset.
constexpr float kHalfSize = 32.0f;
// The last quarter of the cycle fires; the quarter before it charges.
constexpr float kWindowStart = 0.75f;
// Charge reads the cycle 2 seconds ahead, so the charge ramp starts 2 s before the firing window.
constexpr float kChargeLead = 2.0f;
constexpr float kBeamFullLength = 1728.0001f;
constexpr float kBeamWidth = 48.0f;
constexpr float kBarWidth = 10.0f;
constexpr float kBarTip = 10.0f;
const Color kBodyColour = {53, 201, 242, 255};
const Color kBeamColour = {255, 255, 0, 255};
// The order in which bars 1 to 4 light up while charging.
constexpr int kChargeRank[4] = {2, 0, 1, 3};

Vec2 borderPosition(int side) {
    switch (side) {
    case 0:
        // Each border spot sits 32 units in from its edge, half the body size, at the middle of
        // that edge.
        return {720.0f, 32.0f};
    case 1:
        return {1408.0f, 400.0f};
    case 2:
        return {720.0f, 768.0f};
    default:
        return {32.0f, 400.0f};
    }
}

// Always in 0..1, since floor also handles negative values.
float fractionOf(float x) { return x - std::floor(x); }

Color withAlpha(Color colour, float alpha) {
    // Takes 0..255 as a float and truncates it to the alpha byte.
    colour.a = std::uint8_t(int(alpha));
    return colour;
}

Color barColour(int bar) {
    // Outer bars 0 and 5 use the body colour; inner bars 1 to 4 use kFireRamp[0] to [3].
    return (bar == 0 || bar == kBorderBeamerBars - 1) ? kBodyColour : kFireRamp[bar - 1];
}

// Bars 0 to 2 slant toward their right edge, bars 3 to 5 toward their left.
float tipX(int bar, float left) { return bar >= 3 ? left : left + kBarWidth; }

void addRect(Renderer& renderer, Color colour, float x0, float y0, float x1, float y1) {
    renderer.addTriangle(colour, x0, y0, x1, y0, x1, y1);
    renderer.addTriangle(colour, x0, y0, x1, y1, x0, y1);
}

void drawEmitterBase(Renderer& renderer, Color colour) {
    static const float kTriangles[7][6] = {
        {-30, -20, 0, -50, 30, -20},  {-30, -20, -20, -20, -20, 0}, {-30, -20, -20, 0, -30, 0},
        {20, -20, 30, -20, 30, 0},    {20, -20, 30, 0, 20, 0},      {-20, -20, -20, 0, 0, -20},
        {20, -20, 20, 0, 0, -20},
    };
    for (const auto& t : kTriangles) {
        renderer.addTriangle(colour, t[0], t[1], t[2], t[3], t[4], t[5]);
    }
}

void drawBodyBar(Renderer& renderer, const BorderBeamerLook& look, int bar, Color colour) {
    // Bar left edges run −30, −20, …, 20, so the six bars span −30..30.
    const float left = -30.0f + kBarWidth * float(bar);
    const float y0 = (bar == 2 || bar == 3) ? -10.0f : 0.0f;
    const float pulse = std::sin(8.0f * look.rates[bar] * (look.offsets[bar] + look.time));
    // Bar length pulses ±25% around 0.55 of its random length, with a per-bar rate and offset.
    const float y1 = (1.0f + 0.25f * pulse) * 0.55f * look.lengths[bar];
    const float p = tipX(bar, left);
    addRect(renderer, colour, left, y0, left + kBarWidth, y1);
    renderer.addTriangle(colour, left, y1, left + kBarWidth, y1, p, y1 + kBarTip);
    if (bar >= 1 && bar <= 4) {
        renderer.addTriangle(colour, left, y0, left + kBarWidth, y0, p, y0 - kBarTip);
    }
}

void drawChargeBar(Renderer& renderer, const BorderBeamerLook& look, int bar, Color colour) {
    const int k = kChargeRank[bar - 1];
    // w reaches 1 when charge is 5/6, so the last bar finishes before the charge ends.
    const float w = std::min(1.2f * look.charge, 1.0f);
    const float start = float(k) / 6.0f;
    const float end = float(k + 3) / 6.0f;
    if (w < start) {
        return;
    }
    float height = look.reach;
    // A fully lit bar keeps drawing at full reach only on the first member; on the second it is
    // skipped once its ramp is done.
    float strength = look.first ? 1.0f : 0.0f;
    if (w < end) {
        strength = (w - start) / (end - start);
        // Example: bar 2 at w = 0.25 gives strength 0.5 and height sin(π/4) · reach · 0.5 ≈ 0.35 ·
        // reach.
        height = std::sin(strength * kHalfPi) * look.reach * 0.5f;
    }
    if (strength <= 0.0f) {
        return;
    }
    const float left = -30.0f + kBarWidth * float(bar);
    addRect(renderer, colour, left, 0.0f, left + kBarWidth, height);
    renderer.addTriangle(colour, left, 0.0f, left + kBarWidth, 0.0f, tipX(bar, left), -kBarTip);
}

} // namespace

BorderBeamer::BorderBeamer(Game* owner, int schedule, bool isFirst, int borderSide, int sense) :
    Enemy(owner, schedule, kBorderBeamerSize, kBorderBeamerHealth, borderPosition(borderSide).x,
          borderPosition(borderSide).y),
    side(borderSide),
    direction(sense),
    first(isFirst),
    partner(nullptr),
    firing(false),
    cycleTime(0.0f) {
    // Facing from the border into the arena: side 0 gives π/2 and side 2 gives 3π/2.
    const float facing = float(side) * kHalfPi + kHalfPi;
    beam = Lightning(kBeamColour, true, position.x, position.y, facing, kBeamFullLength, kBeamWidth);
    // A quarter turn off the facing, with the sign given by direction, so the body slides along
    // its border.
    const float slide = facing + float(direction) * kHalfPi;
    velocity = Vec2{std::cos(slide), std::sin(slide)} * kBorderBeamerSpeed;
    colour = kBodyColour;

    look.first = first;
    static const float kLengthBase[kBorderBeamerBars] = {16, 24, 32, 40, 24, 16};
    static const float kLengthSpread[kBorderBeamerBars] = {6, 8, 16, 20, 8, 6};
    for (int i = 0; i < kBorderBeamerBars; ++i) {
        look.lengths[i] = kLengthBase[i] + kLengthSpread[i] * randomUnit();
    }
    for (int i = 0; i < kBorderBeamerBars; ++i) {
        look.offsets[i] = 32.0f * randomUnit();
        look.rates[i] = 0.5f + randomUnit();
    }
}

BorderBeamer::~BorderBeamer() { unlinkPartner(); }

void BorderBeamer::unlinkPartner() {
    // The partner's link is cleared only if it still points back here, so a partner that was
    // relinked keeps its own link.
    if (partner != nullptr && partner->partner == this) {
        partner->partner = nullptr;
    }
    partner = nullptr;
}

bool BorderBeamer::partnerReady() const {
    // A partner killed this step is not fired at while it waits to be removed.
    return partner != nullptr && partner->alive && partner->spawnTimer <= 0.0f;
}

void BorderBeamer::update(float dt) {
    // The end of a spawn delay picks a random arena point; a border member keeps its border.
    const Vec2 onBorder = position;
    if (spawnInStep(dt)) {
        position = onBorder;
        return;
    }
    // Held up so the player's beam never targets it.
    hitTimer = 1.0f;
    if (hitTimerAndFadeStep(dt)) {
        return;
    }
    TopdownEntity::update(dt);
    keepInsideBorders();

    cycleTime += dt;
    // Only the first member ever fires. It fires in the last quarter of each cycle while its
    // partner is alive and past its spawn delay.
    firing = first && partnerReady() && fractionOf(cycleTime / kBorderBeamerCycle) > kWindowStart;
    if (firing) {
        aimBeamAtPartner(dt);
    }
    look.time = game->time;
    const float chargeBefore = look.charge;
    updateCharge();
    // The charge cue plays once, on the step the charge turns from zero to positive, and not while
    // firing.
    if (!firing && chargeBefore == 0.0f && look.charge > 0.0f) {
        playCue("enemy_borderbeamer_charge");
    }
}

void BorderBeamer::keepInsideBorders() {
    if (position.x - kHalfSize < 0.0f) {
        // Clamped one unit inside and the velocity reflected. A border member therefore bounces
        // back and forth along its border.
        position.x = kHalfSize + 1.0f;
        velocity.x = -velocity.x;
    } else if (position.x + kHalfSize >= kArenaWidth) {
        position.x = kArenaWidth - 1.0f - kHalfSize;
        velocity.x = -velocity.x;
    }
    if (position.y - kHalfSize < 0.0f) {
        position.y = kHalfSize + 1.0f;
        velocity.y = -velocity.y;
    } else if (position.y + kHalfSize >= kArenaHeight) {
        position.y = kArenaHeight - 1.0f - kHalfSize;
        velocity.y = -velocity.y;
    }
}

void BorderBeamer::aimBeamAtPartner(float dt) {
    const Vec2 toPartner = partner->position - position;
    const float a = std::atan2(toPartner.y, toPartner.x);
    const Vec2 unit = {std::cos(a), std::sin(a)};
    beam.angle = a;
    // The beam starts at the body's edge facing the partner.
    beam.x = position.x + kHalfSize * unit.x;
    beam.y = position.y + kHalfSize * unit.y;
    // From the edge of one body to the edge of the other; members never overlap on opposite borders.
    const float length = std::max(std::sqrt(dot(toPartner, toPartner)) - 2.0f * kHalfSize, 0.0f);
    beam.length = length;
    beam.fullLength = length;
    beam.update(dt);
    // The beam is registered with the game on every step this member fires.
    game->enemyBeams.push_back({&beam, this});
    keepBorderBeamerBeamLoop();
}

void BorderBeamer::updateCharge() {
    const float f = fractionOf((cycleTime + kChargeLead) / kBorderBeamerCycle);
    // Example: f = 0.875 gives charge 0.5. Without a ready partner the charge is 0.
    look.charge = (partnerReady() && f > kWindowStart) ? (f - kWindowStart) * 4.0f : 0.0f;
}

void BorderBeamer::onRemoved() {
    // The cancel cue plays only if it is removed while its beam is firing.
    if (firing) {
        playCue("enemy_borderbeamer_cancel");
    }
    unlinkPartner();
}

void BorderBeamer::drawBody(Renderer& renderer, float x, float y, float scale, float alpha) {
    renderer.pushTransform();
    renderer.translate(x, y);
    // The second member is mirrored vertically, so its bars point up into the arena from the
    // bottom border.
    renderer.scale(scale, first ? scale : -scale);
    drawShape(renderer, look, alpha, BorderBeamerPass::Body);
    renderer.popTransform();
}

void BorderBeamer::drawUnderlay(Renderer& renderer, float x, float y, float scale, float alpha) {
    renderer.pushTransform();
    renderer.translate(x, y);
    renderer.scale(scale, first ? scale : -scale);
    drawShape(renderer, look, alpha, BorderBeamerPass::Underlay);
    renderer.popTransform();
}

void BorderBeamer::drawShape(Renderer& renderer, const BorderBeamerLook& look, float alpha, BorderBeamerPass pass) {
    if (pass == BorderBeamerPass::Body) {
        drawEmitterBase(renderer, withAlpha(kBodyColour, 255.0f * alpha));
        for (int bar = 0; bar < kBorderBeamerBars; ++bar) {
            drawBodyBar(renderer, look, bar, withAlpha(barColour(bar), 255.0f * alpha));
        }
        return;
    }
    if (look.charge <= 0.0f) {
        return;
    }
    for (int bar = 1; bar <= 4; ++bar) {
        // Charge bars are drawn at half the body's alpha.
        drawChargeBar(renderer, look, bar, withAlpha(barColour(bar), 128.0f * alpha));
    }
}

BorderBeamerPair buildBorderBeamerPair(Game* game, int scheduleId) {
    const int sense = (randomValue() % 2 != 0) ? 1 : -1;
    BorderBeamerPair pair;
    pair.first = new BorderBeamer(game, scheduleId, true, 0, sense);
    // Opposite senses on opposite facings give the same slide angle, so both members move the same
    // way along x.
    pair.second = new BorderBeamer(game, scheduleId, false, 2, -sense);
    pair.first->partner = pair.second;
    pair.second->partner = pair.first;
    // The bottom member starts at the top member's x, so the pair begins lined up.
    pair.second->position.x = pair.first->position.x;
    return pair;
}

int BorderBeamer::typeId() const { return int(EnemyType::BorderBeamer); }

int BorderBeamer::scoreValue() const { return killWorth(Kill::Worthless); }

int BorderBeamer::threatWeight() const { return 15; }

bool BorderBeamer::isRequired() const { return false; }

bool BorderBeamer::hasUnderlay() const { return true; }

int BorderBeamer::drawLayer() const { return 3; }

int BorderBeamer::paletteSize() const { return 4; }

Color BorderBeamer::paletteColor(int index) const { return kFireRamp[index]; }

float BorderBeamer::cameraWeight() const { return 1.5f; }

bool BorderBeamer::canCarryTrinket() const { return false; }
