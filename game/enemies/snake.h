// The snake: a chain of segments whose head circles the player while the rest ring it as a web.
#pragma once

#include "engine/types.h"
#include "game/enemies/enemy.h"
#include "game/ticker.h"

#include <vector>

// What a chain of one size type is like (types 11, 12 and 13 give size types 0, 1 and 2).
struct SnakeSizeTraits {
    int segments;          // segments in a full chain
    int segmentSize;
    float ringRadius;      // R0
    float headSpeed;       // base speed of the head
    float turnPeriod;      // seconds per turn of the ring
    float regrowInterval;  // seconds between regrown segments
    float growthRate;      // per second
    int headWeight;        // threat weight of the head
    int drawLayer;
};

constexpr int kSnakeSizeTypes = 3;
constexpr int kSnakeShapeInts = 12;
constexpr int kSnakeWebCorners = 24;

// The traits of size type 0, 1 or 2.
const SnakeSizeTraits& snakeSizeTraits(int sizeType);

// What the head of a chain steers and draws by; it passes to the next segment when the head goes.
struct SnakeHeadState {
    float turnSign = 1.0f;     // the side the head circles the player on
    float speedRamp = 1.0f;    // head speed multiplier, up to 8; negative just after a touch
    float ringSwell = 0.0f;    // 0 to 1: the ring radius grows by half of it
    float regrowTimer = 0.0f;  // toward the next regrown segment
    int shapeInts[kSnakeShapeInts] = {};   // choose the web's white triangles
    float phases[kSnakeWebCorners] = {};   // where the coloured corners sit round the ring
    float rates[kSnakeWebCorners] = {};    // their speeds per second, either sign
    Vec2 jitter[kSnakeWebCorners];         // offsets of those corners
    Ticker shapeTicker;                    // re-rolls the web's shape
};

class Snake : public Enemy {
public:
    Snake(Game* game, int scheduleId, int sizeType, float x, float y);
    // Clears the neighbours' links to this segment so no one points at it once deleted.
    ~Snake() override;

    void update(float dt) override;
    // The head draws the whole snake in arena coordinates; the other segments draw nothing.
    void drawBody(Renderer& renderer, float x, float y, float scale, float alpha) override;
    // Slows the head and shrinks its ring, hands the head over and closes the chain's gap.
    void onRemoved() override;

    int typeId() const override;
    int scoreValue() const override;
    int threatWeight() const override;
    int drawLayer() const override;
    void drawCollisionShape(Renderer& renderer) override;
    int explosionSize() const override;
    Color paletteColor(int index) const override;
    bool skipsSpawnPortal() const override;
    bool hasTriangleBody() const override;
    bool hasTriangleBeamShape() const override;
    void collisionTriangles(std::vector<Triangle>& out) const override;
    float cameraWeight() const override;
    bool canCarryTrinket() const override;

    // New shape integers and corner jitters; with alsoPhases new corner phases and rates too.
    void randomizeShape(bool alsoPhases);
    // Segments in the chain this one belongs to.
    int chainLength() const;
    // The segments ahead of this one (0 for the head).
    int segmentsAhead() const;
    // The chain's head (this when nothing is ahead).
    Snake* head();
    const Snake* head() const;
    // As Enemy::separation, counting only other snake heads.
    Vec2 headSeparation(float radius) const;
    // Kills this segment and every one behind it, cutting the links as it goes (no score).
    void killChain();
    // The segments behind the head, each pushed outward from the head by half its width.
    std::vector<Vec2> ringPoints() const;
    const SnakeSizeTraits& traits() const;

    Snake* ahead = nullptr;   // toward the head; null for the head
    Snake* behind = nullptr;  // toward the tail; null for the tail
    SnakeHeadState headState; // used only while this segment is the head
    int sizeType;
    float growth = 0.4f;      // scales this segment's ring radius, up to 1

private:
    void updateOnRing(float dt);
    // False when the chain was too short and has been killed.
    bool updateAsHead(float dt);
    void regrowFromTail(float dt);
};

// Builds a full chain of the size type at one point, appends it to the game's enemies in chain
// order and returns the head.
Snake* spawnSnake(Game* game, int scheduleId, int sizeType, Vec2 position);
