// Placing a model under the renderer's transform and emitting its triangles.
#include "engine/model.h"

#include "engine/renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// The alpha byte times the opacity, truncated and kept within a byte.
std::uint8_t fadedAlpha(std::uint8_t alpha, float opacity) {
    float faded = float(alpha) * opacity;
    if (!(faded > 0.0f)) {
        faded = 0.0f;
    } else if (faded > 255.0f) {
        faded = 255.0f;
    }
    return std::uint8_t(int(faded));
}

} // namespace

void Model::draw(Renderer& renderer, float x, float y, float angle, float scaleX, float scaleY, float alpha) {
    renderer.pushTransform();
    renderer.translate(x, y);
    renderer.rotate(angle);
    renderer.scale(scaleX, scaleY);
    drawTriangles(renderer, alpha);
    renderer.popTransform();
}

void TriangleModel::clear() {
    triangles.clear();
    colours.clear();
}

void TriangleModel::drawTriangles(Renderer& renderer, float alpha) {
    // Owners fill both vectors together; a mismatch never reads past either.
    const std::size_t count = std::min(triangles.size(), colours.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Triangle& t = triangles[i];
        Color colour = colours[i];
        if (alpha != 1.0f) {
            colour.a = fadedAlpha(colour.a, alpha);
        }
        renderer.addTriangle(colour, t.p0.x, t.p0.y, t.p1.x, t.p1.y, t.p2.x, t.p2.y);
    }
}

void TriangleModel::addTriangle(const Triangle& triangle, Color colour) {
    triangles.push_back(triangle);
    colours.push_back(colour);
}
