// Records what the Renderer hands to OpenGL, batch by batch, through its flush observer.
#pragma once

#include "engine/renderer.h"

#include <vector>

// One flushed batch, copied.
struct RecordedBatch {
    unsigned int texture = 0;
    PrimitiveKind primitive = PrimitiveTriangles;
    BlendMode blendMode = AlphaBlend;
    std::vector<Vertex> vertices;
};

// While alive, every flushed batch is appended to batches; one recorder at a time.
class DrawRecorder {
public:
    DrawRecorder();
    ~DrawRecorder();
    DrawRecorder(const DrawRecorder&) = delete;
    DrawRecorder& operator=(const DrawRecorder&) = delete;

    // Every recorded vertex in order.
    std::vector<Vertex> vertices() const;
    // Vertices of the batches drawn with the blend mode.
    int vertexCount(BlendMode mode) const;
    // Vertices recorded so far.
    int vertexCount() const;

    std::vector<RecordedBatch> batches;
};
