// Shapes built in code from coloured triangles, drawn untextured at any place, angle, scale and opacity.
#pragma once

#include "engine/geometry.h"
#include "engine/types.h"

#include <vector>

class Renderer;

// A shape in its own local coordinates.
class Model {
public:
    virtual ~Model() = default;
    // Removes every triangle; the storage is kept for rebuilding.
    virtual void clear() = 0;
    // Draws the model placed at (x, y), turned by angle, scaled, with every alpha multiplied by
    // alpha: points are scaled first, then turned, then moved, under the current transform.
    virtual void draw(Renderer& renderer, float x, float y, float angle, float scaleX, float scaleY, float alpha);
    // Emits the triangles through the renderer's current transform.
    virtual void drawTriangles(Renderer& renderer, float alpha) = 0;
};

// A model that is a list of triangles with one colour each.
class TriangleModel : public Model {
public:
    void clear() override;
    void drawTriangles(Renderer& renderer, float alpha) override;
    void addTriangle(const Triangle& triangle, Color colour);

    // Always the same length: colours[i] belongs to triangles[i].
    std::vector<Triangle> triangles;
    std::vector<Color> colours;
};
