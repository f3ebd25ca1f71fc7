// The snake: a chain of segments whose head circles the player while the rest ring it as a web.
#include "game/enemies/snake.h"

#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "game/enemies/kill_worth.h"
#include "game/game.h"
#include "game/palette.h"

#include <algorithm>
#include <cmath>

namespace {

// Health set separately for each segment.
constexpr int kSnakeHealth = 3;
// The head's ticker re-rolls its web pattern and jitter at this period; the phases are drawn only
// at construction.
constexpr float kShapePeriod = 0.15f;
constexpr float kMaxSpeedRamp = 8.0f;
constexpr float kTouchSpeedRamp = -0.1f;
constexpr float kSpeedRampGain = 2.0f;
// Each removed segment costs the head 0.25 of its ring swell and, while the ramp is above 1,
// multiplies the ramp by 0.8, never taking it below 1.
constexpr float kSwellLossPerSegment = 0.25f;
constexpr float kRampLossFactor = 0.8f;
// Web corner phases are kept at or above 0 by adding 100; drawing reads them modulo the ring size.
constexpr float kPhaseRange = 100.0f;
constexpr float kJitterReach = 8.0f;
// A chain this short dies whole.
constexpr int kDyingChainLength = 3;
// Past this distance the head heads straight for the player; closer it circles more.
constexpr float kCircleDistance = 640.0f;
constexpr float kCameraWeight = 1.25f;
const Color kWebColour = {255, 255, 255, 140};
const Color kCornerColours[3] = {{0, 255, 255, 128}, {255, 0, 255, 128}, {255, 255, 0, 128}};
const Color kLoneDebris[3] = {kCyan, kMagenta, kPureYellow};
const Color kShapeOutline = {255, 0, 0, 255};

// One row per size type, indexed through the clamped sizeType.
const SnakeSizeTraits kTraits[kSnakeSizeTypes] = {
    {12, 48, 64.0f, 50.0f, 10.0f, 0.5f, 2.0f, 60, 4},
    {7, 32, 40.0f, 50.0f, 10.0f, 0.5f, 2.0f, 80, 4},
    {20, 64, 128.0f, 12.0f, 20.0f, 8.0f, 0.5f, 70, 1},
};

float lengthOf(Vec2 v) {
    return std::sqrt(dot(v, v));
}

float distanceBetween(Vec2 a, Vec2 b) {
    return lengthOf(a - b);
}

// One line in the current texture's white area.
void addLine(Renderer& renderer, Color colour, Vec2 from, Vec2 to) {
    const TextureRegion& area = *renderer.currentWhiteRegion;
    const Transform2D& transform = renderer.currentTransform();
    Vertex* v = renderer.addVertices(area, PrimitiveLines, 2);
    const Vec2 a = transform.apply(from.x, from.y);
    const Vec2 b = transform.apply(to.x, to.y);
    // The two ends take the white region's s0 and s1 at t0, so the line samples only that region.
    v[0] = {a.x, a.y, colour, area.s0, area.t0};
    v[1] = {b.x, b.y, colour, area.s1, area.t0};
}

float fraction(float v) {
    return v - std::floor(v);
}

float randomSign() {
    return randomValue() % 2 != 0 ? 1.0f : -1.0f;
}

// How much the head heads for the player rather than circling him: 1 far away, 0.4 at 320 units.
float approachShare(float distance) {
    // At 640 units or more t is 1, the bump is 0, and the share is 1. At 320 t = 0.5 and the bump
    // is 1, giving the minimum of 0.4. At 0 the share is 0.6 × 0.6 + 0.4 = 0.76.
    const float t = std::min(distance / kCircleDistance, 1.0f);
    const float bump = std::sin(t * kPi);
    return (1.0f - bump) * (0.6f + 0.4f * std::sin(t * kHalfPi)) * 0.6f + 0.4f;
}

// Where the segment's outer edge lies on the ring about the head. A segment sitting on the head has
// no outward direction and stays where it is.
Vec2 ringPointOf(const Snake& segment, Vec2 headPosition) {
    const Vec2 outward = normalized(segment.position - headPosition);
    return segment.position + outward * (segment.size.x * 0.5f);
}

} // namespace

const SnakeSizeTraits& snakeSizeTraits(int sizeType) {
    // Out-of-range types are clamped, so 5 reads the last row and -1 the first.
    return kTraits[std::clamp(sizeType, 0, kSnakeSizeTypes - 1)];
}

Snake::Snake(Game* owner, int schedule, int type, float x, float y) :
    Enemy(owner, schedule, snakeSizeTraits(type).segmentSize, kSnakeHealth, x, y),
    sizeType(std::clamp(type, 0, kSnakeSizeTypes - 1)) {
    // Every segment carries its own head state, but only the head's is used; onRemoved passes it
    // down when the head goes.
    headState.turnSign = randomSign();
    maxSpeed = traits().headSpeed;
    randomizeShape(true);
    colour = kWhite;
    headState.shapeTicker = Ticker(kShapePeriod, true, -1);
    // The portal is as wide as the ring.
    spawnPortal.init(position, colour, 2.0f * traits().ringRadius, kEnemySpawnTime);
}

Snake::~Snake() {
    // A neighbour is only unlinked if it still points back here; links already cut by onRemoved or
    // killChain are left alone.
    if (ahead != nullptr && ahead->behind == this) {
        ahead->behind = nullptr;
    }
    if (behind != nullptr && behind->ahead == this) {
        behind->ahead = nullptr;
    }
}

const SnakeSizeTraits& Snake::traits() const { return kTraits[sizeType]; }

void Snake::randomizeShape(bool alsoPhases) {
    for (int& value : headState.shapeInts) {
        value = randomValue();
    }
    for (Vec2& offset : headState.jitter) {
        // reach falls in [-8, 8); a negative reach just flips the random angle.
        const float reach = 2.0f * kJitterReach * randomUnit() - kJitterReach;
        const float angle = kTwoPi * randomUnit();
        offset = Vec2{std::cos(angle), std::sin(angle)} * reach;
    }
    if (!alsoPhases) {
        return;
    }
    for (int i = 0; i < kSnakeWebCorners; ++i) {
        headState.phases[i] = kPhaseRange * randomUnit();
        const float speed = 1.0f + randomUnit();
        headState.rates[i] = speed * randomSign();
    }
}

int Snake::segmentsAhead() const {
    int count = 0;
    for (const Snake* s = ahead; s != nullptr; s = s->ahead) {
        ++count;
    }
    return count;
}

int Snake::chainLength() const {
    int count = 1 + segmentsAhead();
    for (const Snake* s = behind; s != nullptr; s = s->behind) {
        ++count;
    }
    return count;
}

Snake* Snake::head() {
    Snake* s = this;
    while (s->ahead != nullptr) {
        s = s->ahead;
    }
    return s;
}

const Snake* Snake::head() const {
    const Snake* s = this;
    while (s->ahead != nullptr) {
        s = s->ahead;
    }
    return s;
}

Vec2 Snake::headSeparation(float radius) const {
    // Offsets from every other head within the radius are added with a minus sign, so nearer heads
    // push this one away. Segments that have one ahead and non-snakes are skipped. The sum is left
    // unnormalised for the caller.
    Vec2 sum;
    for (const Enemy* other : game->enemies) {
        const Snake* snake = dynamic_cast<const Snake*>(other);
        if (other == this || snake == nullptr || snake->ahead != nullptr) {
            continue;
        }
        const Vec2 offset = other->position - position;
        if (lengthOf(offset) < radius) {
            sum -= offset;
        }
    }
    return sum;
}

void Snake::killChain() {
    Snake* segment = this;
    while (segment != nullptr) {
        // behind is read before the kill, and the links are cut after each one, so the walk does
        // not rely on what killEnemy leaves in them.
        Snake* next = segment->behind;
        game->killEnemy(segment, true);
        segment->behind = nullptr;
        if (next != nullptr) {
            next->ahead = nullptr;
        }
        segment = next;
    }
}

std::vector<Vec2> Snake::ringPoints() const {
    const Snake* first = head();
    std::vector<Vec2> points;
    // There is one point per segment behind the head, in chain order; the head itself adds none.
    for (const Snake* s = first->behind; s != nullptr; s = s->behind) {
        points.push_back(ringPointOf(*s, first->position));
    }
    return points;
}

// Built in place: the hit tests call this for every snake many times a step.
void Snake::collisionTriangles(std::vector<Triangle>& out) const {
    const Snake* first = head();
    const Vec2 centre = first->position;
    // The triangles are appended after whatever out already holds, so callers can gather several
    // snakes into one vector.
    const std::size_t start = out.size();
    for (const Snake* s = first->behind; s != nullptr; s = s->behind) {
        const Vec2 point = ringPointOf(*s, centre);
        out.push_back(Triangle{centre, point, point});
    }
    const std::size_t n = out.size() - start;
    for (std::size_t i = 0; i < n; ++i) {
        // Each fan triangle is closed onto the next segment's ring point, the last one wrapping to
        // the first. With one point, the triangle collapses to a line.
        out[start + i].p2 = out[start + (i + 1) % n].p1;
    }
}

void Snake::update(float dt) {
    if (spawnInStep(dt)) {
        return;
    }
    growth = std::min(growth + traits().growthRate * dt, 1.0f);
    if (overlaps(game->player)) {
        // Touching the player slows the head of the chain the segment belongs to, not only the
        // touching segment.
        head()->headState.speedRamp = kTouchSpeedRamp;
    }
    if (ahead != nullptr) {
        updateOnRing(dt);
    } else if (!updateAsHead(dt)) {
        return;
    }
    // Only the tail tries to regrow.
    if (behind == nullptr) {
        regrowFromTail(dt);
    }
    if (hitTimerAndFadeStep(dt)) {
        return;
    }
    TopdownEntity::update(dt);
    bounceInsideArena();
}

void Snake::updateOnRing(float) {
    const Snake* first = head();
    const int k = segmentsAhead();
    const int chain = chainLength();
    const Vec2 playerPosition = game->player.position;
    // The floor of 1 keeps the division finite when the head sits on the player.
    const float headDistance = std::max(distanceBetween(first->position, playerPosition), 1.0f);
    const float q = std::clamp(distanceBetween(position, playerPosition) / headDistance, 0.5f, 3.0f);
    // Segments nearer the player than the head bulge outward, farther ones pull in.
    const float r = (2.0f - q) * traits().ringRadius * (1.0f + first->headState.ringSwell * 0.5f) * growth;
    // Segments are spaced by k/(chain - 1) of a turn. With a chain of 5, k = 1 to 4 sit a quarter
    // turn apart, and the whole ring rotates once per turnPeriod.
    const float a = kTwoPi * fraction(game->time / traits().turnPeriod) + kTwoPi * float(k) / float(chain - 1);
    position = first->position + Vec2{std::cos(a), std::sin(a)} * r;
    // Position is set directly each step, and velocity is zeroed with it.
    velocity = Vec2{0.0f, 0.0f};
}

bool Snake::updateAsHead(float dt) {
    // The head decides for the whole chain: three segments or fewer die together.
    if (chainLength() <= kDyingChainLength) {
        killChain();
        return false;
    }
    SnakeHeadState& state = headState;
    state.ringSwell = std::min(state.ringSwell + dt, 1.0f);

    const Vec2 toPlayer = game->player.position - position;
    const Vec2 dir = normalized(toPlayer);
    const float k = approachShare(lengthOf(toPlayer));
    state.speedRamp = std::min(state.speedRamp + kSpeedRampGain * dt, kMaxSpeedRamp);
    const Vec2 apart = normalized(headSeparation(2.0f * traits().ringRadius));
    // The perpendicular to the player direction is weighted by 1 - k, and its side is fixed per
    // snake by turnSign.
    const Vec2 around = Vec2{-dir.y, dir.x} * (state.turnSign * (1.0f - k));
    const Vec2 steer = normalized(apart + dir * k + around);
    // The speed takes last step's limit; the new limit follows the ramp, negative just after a touch.
    velocity = steer * (maxSpeed * state.speedRamp);
    maxSpeed = traits().headSpeed * state.speedRamp;

    float nearest = -1.0f;
    for (const Snake* s = behind; s != nullptr; s = s->behind) {
        const float d = distanceBetween(position, s->position);
        nearest = nearest < 0.0f ? d : std::min(nearest, d);
    }
    // The head's hit size is twice the distance to its nearest follower; a head with no followers
    // uses the segment size.
    const float diameter = nearest < 0.0f ? float(traits().segmentSize) : 2.0f * nearest;
    size = Vec2{diameter, diameter};

    if (state.shapeTicker.tick()) {
        randomizeShape(false);
    }
    for (int i = 0; i < kSnakeWebCorners; ++i) {
        state.phases[i] += state.rates[i] * dt;
        // Only negative phases are wrapped, by adding the range once.
        if (state.phases[i] < 0.0f) {
            state.phases[i] += kPhaseRange;
        }
    }
    return true;
}

void Snake::regrowFromTail(float dt) {
    // Counted from the tail, this is the whole chain length.
    const int present = 1 + segmentsAhead();
    if (present >= traits().segments) {
        return;
    }
    // The regrow timer lives on the head, so it survives a change of tail.
    SnakeHeadState& state = head()->headState;
    state.regrowTimer += dt;
    if (state.regrowTimer < traits().regrowInterval) {
        return;
    }
    state.regrowTimer = 0.0f;
    // The new segment is placed one segment width behind the tail, against its velocity.
    const Vec2 at = position - normalized(velocity) * size.x;
    Snake* grown = new Snake(game, scheduleId, sizeType, at.x, at.y);
    grown->ahead = this;
    behind = grown;
    // The new segment is marked as already arrived, so it takes no spawn delay and joins the ring
    // at once.
    grown->spawnTimer = 0.0f;
    game->pendingSpawns.push_back(grown);
}

void Snake::onRemoved() {
    SnakeHeadState& state = head()->headState;
    // The head's state is cut first. If this segment is the head, its own state is the one reduced
    // and then copied down.
    state.ringSwell = std::max(state.ringSwell - kSwellLossPerSegment, 0.0f);
    if (state.speedRamp > 1.0f) {
        state.speedRamp = std::max(state.speedRamp * kRampLossFactor, 1.0f);
    }
    if (ahead == nullptr && behind != nullptr) {
        // When the head goes, the next segment takes its state and position and becomes the new
        // head.
        behind->headState = headState;
        behind->position = position;
    }
    // The neighbours are spliced together so the chain stays whole.
    if (ahead != nullptr) {
        ahead->behind = behind;
    }
    if (behind != nullptr) {
        behind->ahead = ahead;
    }
    ahead = nullptr;
    behind = nullptr;
    releaseTrinkets();
}

void Snake::drawBody(Renderer& renderer, float, float, float, float) {
    if (ahead != nullptr || spawnTimer > 0.0f) {
        return;
    }
    const std::vector<Vec2> points = ringPoints();
    const int n = int(points.size());
    // A single follower is drawn as a line from the head; with none, nothing is drawn.
    if (n == 1) {
        addLine(renderer, kWhite, position, points[0]);
        return;
    }
    if (n < 2) {
        return;
    }
    const SnakeHeadState& state = headState;
    for (int i = 0; i < n; ++i) {
        const Vec2 a = points[std::size_t(i)];
        const Vec2 b = points[std::size_t((i + 1) % n)];
        // The third corner is a ring point chosen by the head's random ints, so the web changes
        // shape each time they are re-rolled.
        const Vec2 c = points[std::size_t((state.shapeInts[i % kSnakeShapeInts] + i) % n)];
        renderer.addTriangle(kWebColour, a.x, a.y, b.x, b.y, c.x, c.y);
    }
    // Each corner slides along a ring edge. For example, phase 12.25 with n = 5 lies a quarter of
    // the way from point 2 to point 3, plus that corner's jitter.
    for (int t = 0; t < kSnakeWebCorners / 3; ++t) {
        Vec2 corners[3];
        for (int c = 0; c < 3; ++c) {
            const int index = 3 * t + c;
            const float p = state.phases[index];
            const int e = int(p);
            const float f = p - float(e);
            const Vec2 from = points[std::size_t(e % n)];
            const Vec2 to = points[std::size_t((e % n + 1) % n)];
            corners[c] = from + (to - from) * f + state.jitter[index];
        }
        renderer.addTriangle(kCornerColours[t % 3], corners[0].x, corners[0].y, corners[1].x, corners[1].y,
                             corners[2].x, corners[2].y);
    }
}

void Snake::drawCollisionShape(Renderer& renderer) {
    if (ahead != nullptr) {
        return;
    }
    std::vector<Triangle> triangles;
    collisionTriangles(triangles);
    for (const Triangle& t : triangles) {
        renderer.addTriangleOutline(kShapeOutline, t.p0.x, t.p0.y, t.p1.x, t.p1.y, t.p2.x, t.p2.y);
    }
}

int Snake::typeId() const { return int(EnemyType::Snake); }

int Snake::scoreValue() const {
    // Only a segment with no neighbours is worth points; the same test selects the large explosion
    // and the coloured debris.
    const bool lone = ahead == nullptr && behind == nullptr;
    return killWorth(lone ? Kill::LoneSnake : Kill::Worthless);
}

int Snake::threatWeight() const { return ahead == nullptr ? traits().headWeight : 0; }

int Snake::drawLayer() const { return traits().drawLayer; }

int Snake::explosionSize() const {
    const bool lone = ahead == nullptr && behind == nullptr;
    return int(lone ? ExplosionSize::Large : ExplosionSize::Small);
}

Color Snake::paletteColor(int) const {
    if (ahead != nullptr || behind != nullptr) {
        return kBlack;
    }
    // A lone segment's debris colour is drawn afresh on each call.
    return kLoneDebris[randomInt(3)];
}

// Only the head shows a spawn portal.
bool Snake::skipsSpawnPortal() const { return ahead != nullptr; }

bool Snake::hasTriangleBody() const { return true; }

bool Snake::hasTriangleBeamShape() const { return true; }

float Snake::cameraWeight() const { return kCameraWeight; }

bool Snake::canCarryTrinket() const { return ahead == nullptr && carriedValue() < kEnemyCarryLimit; }

Snake* spawnSnake(Game* game, int scheduleId, int sizeType, Vec2 position) {
    // All segments start at the same point, and the first one built becomes the head. They go
    // straight into game->enemies rather than pendingSpawns.
    const int count = snakeSizeTraits(sizeType).segments;
    Snake* first = nullptr;
    Snake* last = nullptr;
    for (int i = 0; i < count; ++i) {
        Snake* segment = new Snake(game, scheduleId, sizeType, position.x, position.y);
        if (last != nullptr) {
            last->behind = segment;
            segment->ahead = last;
        } else {
            first = segment;
        }
        last = segment;
        game->enemies.push_back(segment);
    }
    return first;
}
