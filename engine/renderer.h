// The 2D draw batch every drawing call goes through: coloured, textured vertices under a
// transform stack, drawn with fixed-function OpenGL client arrays when something forces it.
#pragma once

#include "engine/types.h"

#include <vector>

class Entity;

// 20 bytes, handed to OpenGL as interleaved arrays with a stride of 20.
struct Vertex {
    float x;
    float y;
    Color colour;
    float s;
    float t;
};
static_assert(sizeof(Vertex) == 20, "the vertex layout is fixed");

// Maps (x, y) to (a·x + b·y + tx, c·x + d·y + ty).
struct Transform2D {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    Vec2 apply(float x, float y) const { return {a * x + b * y + tx, c * x + d * y + ty}; }
};

// A texture or a rectangle of one. A whole texture owns itself; an empty region owns nothing.
struct TextureRegion {
    float width = 0.0f;
    float height = 0.0f;
    const TextureRegion* texture = nullptr;
    unsigned int glTexture = 0;
    float s0 = 0.0f;
    float t0 = 0.0f;
    float s1 = 1.0f;
    float t1 = 1.0f;
};

enum BlendMode { AlphaBlend = 0, AdditiveBlend = 1 };
enum PrimitiveKind { PrimitiveLines = 0, PrimitiveTriangles = 1 };

// Flip flags of Renderer::addQuad.
constexpr int kFlipX = 1;
constexpr int kFlipY = 2;

// What one flush hands to OpenGL; tests record these through gFlushObserver.
struct BatchSubmit {
    unsigned int texture;
    PrimitiveKind primitive;
    BlendMode blendMode;
    float lineWidth;
    const Vertex* vertices;
    int count;
};
using FlushObserver = void (*)(const BatchSubmit& batch);
// Called with every non-empty batch just before it is drawn; null in the game.
extern FlushObserver gFlushObserver;

class Renderer {
public:
    explicit Renderer(int vertexCapacity);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Room for count vertices at the end of the batch, flushing first when the texture or
    // primitive kind changes or the batch would reach its capacity.
    Vertex* addVertices(const TextureRegion& region, PrimitiveKind kind, int count);

    void addTriangle(Color colour, float x1, float y1, float x2, float y2, float x3, float y3);
    void addGradientTriangle(const Color& c1, const Color& c2, const Color& c3,
                             float x1, float y1, float x2, float y2, float x3, float y3);
    void addTriangleOutline(Color colour, float x1, float y1, float x2, float y2, float x3, float y3);
    // A frame one unit thick inside the rectangle.
    void addRectOutline(Color colour, float x, float y, float w, float h);
    void addCircleOutline(float x, float y, float radius, Color colour);
    // Axis-aligned textured rectangle; only two corners go through the transform.
    void addQuad(const TextureRegion& region, Color colour, int flipFlags, float x, float y, float w, float h);
    // Textured rectangle turned and scaled about an origin given as a fraction of its size.
    void addSprite(float angle, const TextureRegion& region, Color colour, float x, float y,
                   float originX, float originY, float scaleX, float scaleY);

    // Draws and empties the batch; an empty batch touches no GL state.
    void flush();
    // The white area of the current texture: the first registered one, else entry 0.
    const TextureRegion* findWhiteRegion() const;
    // Takes ownership of the region.
    void addWhiteRegion(TextureRegion* region);

    void pushTransform();
    void popTransform();
    void translate(float x, float y);
    void rotate(float angle);
    void scale(float sx, float sy);
    const Transform2D& currentTransform() const { return transforms.back(); }

    void setBlendMode(BlendMode mode);
    void setLineWidth(float width);

    std::vector<Vertex> vertices;
    int vertexCapacity;
    std::vector<Transform2D> transforms;
    std::vector<TextureRegion*> whiteRegions;
    unsigned int currentTexture = 0;
    const TextureRegion* currentWhiteRegion = nullptr;
    PrimitiveKind primitive = PrimitiveTriangles;
    BlendMode blendMode = AlphaBlend;
    float lineWidth = 1.0f;

private:
    void addLine(Color colour, float x1, float y1, float x2, float y2);
};

void drawFilledPolygon(Renderer& renderer, int sides, float rotation, float radius, const Color& colour,
                       float cx, float cy);
void drawPolygonRing(Renderer& renderer, int sides, float rotation, float radius1, float radius2,
                     const Color& colour, float cx, float cy);
// Declared here with the other shape helpers; defined with the entities.
void drawEntityOutline(Renderer& renderer, const Entity& entity, const Color& colour);
