// Cost of filling the draw batch and of the geometry tests the beam runs every hit tick.
#include "engine/geometry.h"
#include "engine/renderer.h"

#include <benchmark/benchmark.h>

namespace {

// A capacity no benchmark reaches, so nothing flushes to GL and only the batching is measured.
constexpr int kUnreachedCapacity = 1 << 30;

void emptyBatch(Renderer& renderer) { renderer.vertices.clear(); }

void BM_AddTriangle(benchmark::State& state) {
    Renderer renderer(kUnreachedCapacity);
    renderer.translate(100, 50);
    renderer.rotate(0.3f);
    const Color colour{255, 128, 0, 255};
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            renderer.addTriangle(colour, 0, 0, 10, 0, 10, 10);
        }
        emptyBatch(renderer);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_AddTriangle);

void BM_AddSprite(benchmark::State& state) {
    Renderer renderer(kUnreachedCapacity);
    TextureRegion region;
    region.width = 16;
    region.height = 16;
    const Color colour{255, 255, 255, 200};
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            renderer.addSprite(0.1f * float(i), region, colour, float(i), 20, 0.5f, 0.5f, 1.5f, 1.5f);
        }
        emptyBatch(renderer);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_AddSprite);

void BM_TriangleOverlaps(benchmark::State& state) {
    const Triangle beam{{0, 0}, {600, -20}, {600, 20}};
    const Triangle enemy{{300, -10}, {320, 10}, {290, 15}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(beam.overlaps(enemy));
    }
}
BENCHMARK(BM_TriangleOverlaps);

} // namespace
