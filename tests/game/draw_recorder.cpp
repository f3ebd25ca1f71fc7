// Records what the Renderer hands to OpenGL, batch by batch, through its flush observer.
#include "draw_recorder.h"

namespace {

// The one recorder that recordBatch appends to; it is set and cleared together with
// gFlushObserver, so the observer never runs while this is null.
DrawRecorder* gActiveRecorder = nullptr;

void recordBatch(const BatchSubmit& batch) {
    RecordedBatch copy;
    copy.texture = batch.texture;
    copy.primitive = batch.primitive;
    copy.blendMode = batch.blendMode;
    // Copies the count vertices behind the batch's pointer, so the record holds its own vertices.
    copy.vertices.assign(batch.vertices, batch.vertices + batch.count);
    gActiveRecorder->batches.push_back(copy);
}

}  // namespace

// Constructing a second recorder redirects every batch to it, and either destructor then stops
// recording for both.
DrawRecorder::DrawRecorder() {
    gActiveRecorder = this;
    gFlushObserver = recordBatch;
}

DrawRecorder::~DrawRecorder() {
    // The observer is unhooked before the pointer is cleared.
    gFlushObserver = nullptr;
    gActiveRecorder = nullptr;
}

// Batches are concatenated in flush order.
std::vector<Vertex> DrawRecorder::vertices() const {
    std::vector<Vertex> all;
    for (const RecordedBatch& batch : batches) {
        all.insert(all.end(), batch.vertices.begin(), batch.vertices.end());
    }
    return all;
}

int DrawRecorder::vertexCount(BlendMode mode) const {
    int count = 0;
    for (const RecordedBatch& batch : batches) {
        if (batch.blendMode == mode) {
            count += int(batch.vertices.size());
        }
    }
    return count;
}

int DrawRecorder::vertexCount() const {
    int count = 0;
    for (const RecordedBatch& batch : batches) {
        count += int(batch.vertices.size());
    }
    return count;
}
