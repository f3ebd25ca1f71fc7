// The same frame of 20,000 sprites and 20,000 coloured triangles under a transform, drawn through
// our Renderer (GLFW window), through SDL2's renderer (SDL_RenderGeometry on its OpenGL back end),
// and as the GL floor (the frame's batches built once and handed to OpenGL with the same draws each
// frame) into the same small window: CPU time of the drawing thread per frame.
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/texture.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <malloc.h>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWindowWidth = 320;
constexpr int kWindowHeight = 240;
constexpr int kSpriteCount = 20000;
constexpr int kTriangleCount = 20000;
constexpr int kSheetSide = 32;
constexpr float kSpriteSide = 16.0f;
// The app's batch size.
constexpr int kVertexCapacity = 6000;

struct SpriteInstance {
    float x, y, angle, scale;
    Color colour;
};

struct TriangleInstance {
    Vec2 p0, p1, p2;
    Color colour;
};

struct Scene {
    std::vector<SpriteInstance> sprites;
    std::vector<TriangleInstance> triangles;
    Transform2D transform;   // the view: centred, turned a little and scaled down
};

// A busy X server now and then refuses a connection: tried again for a few seconds.
template <typename Attempt>
bool retried(Attempt attempt) {
    for (int i = 0; i < 100; ++i) {
        if (attempt()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Mesa allocates and frees scratch memory at every draw. With glibc's default trim the top of the heap
// goes back to the kernel and is faulted in, zeroed, at the next draw, a cost of several milliseconds a
// frame that falls on one renderer or another by where their own allocations happen to lie. Trimming is
// turned off so the rows compare the renderers, not the heap layout.
void keepHeapTop() { mallopt(M_TRIM_THRESHOLD, 256 << 20); }

float spread(float range) { return (randomUnit() - 0.5f) * range; }

Color randomColour() {
    return Color{std::uint8_t(randomInt(256)), std::uint8_t(randomInt(256)), std::uint8_t(randomInt(256)), 200};
}

const Scene& benchScene() {
    static Scene gScene;
    if (!gScene.sprites.empty()) {
        return gScene;
    }
    seedRandom(77);
    for (int i = 0; i < kSpriteCount; ++i) {
        gScene.sprites.push_back({spread(1200), spread(900), spread(6.28f), 0.5f + randomUnit(), randomColour()});
    }
    for (int i = 0; i < kTriangleCount; ++i) {
        const Vec2 c{spread(1200), spread(900)};
        gScene.triangles.push_back({c, c + Vec2{spread(20), spread(20)}, c + Vec2{spread(20), spread(20)}, randomColour()});
    }
    const float angle = 0.2f;
    const float zoom = 0.25f;
    gScene.transform = {std::cos(angle) * zoom, -std::sin(angle) * zoom, std::sin(angle) * zoom,
                        std::cos(angle) * zoom, kWindowWidth * 0.5f, kWindowHeight * 0.5f};
    return gScene;
}

// A sheet with a sprite in its left half and a white area in its right half.
std::vector<unsigned char> sheetPixels() {
    std::vector<unsigned char> pixels(std::size_t(kSheetSide) * kSheetSide * 4, 255);
    for (int y = 0; y < kSheetSide; ++y) {
        for (int x = 0; x < kSheetSide / 2; ++x) {
            unsigned char* p = &pixels[(std::size_t(y) * kSheetSide + std::size_t(x)) * 4];
            p[3] = (x + y) % 3 == 0 ? 0 : 255;
        }
    }
    return pixels;
}

void setCounters(benchmark::State& state) {
    state.counters["sprites"] = kSpriteCount;
    state.counters["triangles"] = kTriangleCount;
}

// Our Renderer in a GLFW window, as the game draws: one texture, the transform on the stack.
void drawOurFrame(Renderer& renderer, const Scene& scene, const TextureRegion& sprite) {
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.pushTransform();
    renderer.translate(scene.transform.tx, scene.transform.ty);
    renderer.rotate(0.2f);
    renderer.scale(0.25f, 0.25f);
    for (const SpriteInstance& s : scene.sprites) {
        renderer.addSprite(s.angle, sprite, s.colour, s.x, s.y, 0.5f, 0.5f, s.scale, s.scale);
    }
    for (const TriangleInstance& t : scene.triangles) {
        renderer.addTriangle(t.colour, t.p0.x, t.p0.y, t.p1.x, t.p1.y, t.p2.x, t.p2.y);
    }
    renderer.popTransform();
    renderer.flush();
}

// A GLFW window set up as the game sets up its own: 2D projection, blending, no depth.
struct BenchWindow {
    GLFWwindow* window = nullptr;

    bool open() {
        if (!retried([] { return glfwInit() == GLFW_TRUE; })) {
            return false;
        }
        glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
        glfwWindowHint(GLFW_DEPTH_BITS, 0);
        window = glfwCreateWindow(kWindowWidth, kWindowHeight, "bench", nullptr, nullptr);
        if (window == nullptr) {
            glfwTerminate();
            return false;
        }
        glfwMakeContextCurrent(window);
        glfwSwapInterval(0);
        glViewport(0, 0, kWindowWidth, kWindowHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWindowWidth, kWindowHeight, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        return true;
    }

    ~BenchWindow() {
        if (window != nullptr) {
            glfwDestroyWindow(window);
            glfwTerminate();
        }
    }
};

// The bench sheet as a texture, with its white region registered in the renderer.
TextureRegion benchSheet(Renderer& renderer) {
    const std::vector<unsigned char> pixels = sheetPixels();
    const TextureRegion sheet = createTexture(pixels.data(), kSheetSide, kSheetSide, false);
    renderer.addWhiteRegion(new TextureRegion(cutWhiteRegion(sheet, 16, 0, 16, 16)));
    return cutRegion(sheet, 0, 0, kSpriteSide, kSpriteSide);
}

// Times one frame per iteration; with argument 0 the present is left out of the timing.
template <typename DrawFrame>
void timeFrames(benchmark::State& state, GLFWwindow* window, DrawFrame drawFrame) {
    const bool withPresent = state.range(0) != 0;
    for (auto _ : state) {
        drawFrame();
        if (withPresent) {
            glfwSwapBuffers(window);
        } else {
            state.PauseTiming();
            glfwSwapBuffers(window);
            state.ResumeTiming();
        }
    }
    setCounters(state);
}

void BM_OurRenderer(benchmark::State& state) {
    keepHeapTop();
    const Scene& scene = benchScene();
    BenchWindow bench;
    if (!bench.open()) {
        state.SkipWithError("no window");
        return;
    }
    Renderer renderer(kVertexCapacity);
    const TextureRegion sprite = benchSheet(renderer);
    timeFrames(state, bench.window, [&] { drawOurFrame(renderer, scene, sprite); });
}

// One batch as our Renderer handed it to OpenGL, kept to be drawn again.
struct PrebuiltBatch {
    BatchSubmit state;
    std::vector<Vertex> vertices;
};
std::vector<PrebuiltBatch>* gRecordedBatches = nullptr;

void recordBatch(const BatchSubmit& batch) {
    gRecordedBatches->push_back({batch, std::vector<Vertex>(batch.vertices, batch.vertices + batch.count)});
}

// The GL calls of Renderer::flush for one prebuilt batch: the floor any client-array renderer pays.
void drawPrebuiltBatch(const PrebuiltBatch& batch) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, batch.state.texture);
    if (batch.state.blendMode == AdditiveBlend) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glLineWidth(batch.state.lineWidth);
    const Vertex* first = batch.vertices.data();
    const GLsizei stride = GLsizei(sizeof(Vertex));
    glVertexPointer(2, GL_FLOAT, stride, &first->x);
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, &first->colour);
    glTexCoordPointer(2, GL_FLOAT, stride, &first->s);
    const GLenum mode = batch.state.primitive == PrimitiveTriangles ? GL_TRIANGLES : GL_LINES;
    glDrawArrays(mode, 0, GLsizei(batch.vertices.size()));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
}

// The GL floor: our frame's batches recorded once, then only handed to OpenGL, draw for draw.
void BM_GlFloor(benchmark::State& state) {
    keepHeapTop();
    const Scene& scene = benchScene();
    BenchWindow bench;
    if (!bench.open()) {
        state.SkipWithError("no window");
        return;
    }
    Renderer renderer(kVertexCapacity);
    const TextureRegion sprite = benchSheet(renderer);
    std::vector<PrebuiltBatch> batches;
    gRecordedBatches = &batches;
    gFlushObserver = recordBatch;
    drawOurFrame(renderer, scene, sprite);
    gFlushObserver = nullptr;
    gRecordedBatches = nullptr;
    glfwSwapBuffers(bench.window);
    timeFrames(state, bench.window, [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        for (const PrebuiltBatch& batch : batches) {
            drawPrebuiltBatch(batch);
        }
    });
    state.counters["draws"] = double(batches.size());
}

// Our share of a frame: the same batch filled with nothing handed to OpenGL.
void BM_OurBatchFillOnly(benchmark::State& state) {
    const Scene& scene = benchScene();
    Renderer renderer(1 << 30);
    TextureRegion sheet;
    sheet.width = kSheetSide;
    sheet.height = kSheetSide;
    sheet.glTexture = 1;
    const TextureRegion sprite = cutRegion(sheet, 0, 0, kSpriteSide, kSpriteSide);
    renderer.addWhiteRegion(new TextureRegion(cutWhiteRegion(sheet, 16, 0, 16, 16)));
    for (auto _ : state) {
        renderer.pushTransform();
        renderer.translate(scene.transform.tx, scene.transform.ty);
        renderer.rotate(0.2f);
        renderer.scale(0.25f, 0.25f);
        for (const SpriteInstance& s : scene.sprites) {
            renderer.addSprite(s.angle, sprite, s.colour, s.x, s.y, 0.5f, 0.5f, s.scale, s.scale);
        }
        for (const TriangleInstance& t : scene.triangles) {
            renderer.addTriangle(t.colour, t.p0.x, t.p0.y, t.p1.x, t.p1.y, t.p2.x, t.p2.y);
        }
        renderer.popTransform();
        benchmark::DoNotOptimize(renderer.vertices.data());
        renderer.vertices.clear();
    }
    setCounters(state);
}

SDL_Vertex sdlVertex(const Transform2D& transform, Vec2 p, Color c, float s, float t) {
    const Vec2 q = transform.apply(p.x, p.y);
    return SDL_Vertex{{q.x, q.y}, {c.r, c.g, c.b, c.a}, {s, t}};
}

// The same frame through SDL: the transform applied by the caller, as SDL has none.
void drawSdlFrame(SDL_Renderer* sdl, SDL_Texture* sheet, const Scene& scene, std::vector<SDL_Vertex>& spriteVertices,
                  const std::vector<int>& spriteIndices, std::vector<SDL_Vertex>& triangleVertices) {
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    const Transform2D& view = scene.transform;
    const float s1 = kSpriteSide / kSheetSide;
    spriteVertices.clear();
    for (const SpriteInstance& s : scene.sprites) {
        const float side = kSpriteSide * s.scale;
        const Vec2 axisX{std::cos(s.angle), std::sin(s.angle)};
        const Vec2 axisY{-axisX.y, axisX.x};
        const Vec2 topLeft = Vec2{s.x, s.y} - (0.5f * side) * axisX - (0.5f * side) * axisY;
        const Vec2 topRight = topLeft + side * axisX;
        spriteVertices.push_back(sdlVertex(view, topLeft, s.colour, 0, 0));
        spriteVertices.push_back(sdlVertex(view, topRight, s.colour, s1, 0));
        spriteVertices.push_back(sdlVertex(view, topRight + side * axisY, s.colour, s1, 1));
        spriteVertices.push_back(sdlVertex(view, topLeft + side * axisY, s.colour, 0, 1));
    }
    SDL_RenderGeometry(sdl, sheet, spriteVertices.data(), int(spriteVertices.size()), spriteIndices.data(),
                       int(spriteIndices.size()));
    triangleVertices.clear();
    for (const TriangleInstance& t : scene.triangles) {
        triangleVertices.push_back(sdlVertex(view, t.p0, t.colour, 0, 0));
        triangleVertices.push_back(sdlVertex(view, t.p1, t.colour, 0, 0));
        triangleVertices.push_back(sdlVertex(view, t.p2, t.colour, 0, 0));
    }
    SDL_RenderGeometry(sdl, nullptr, triangleVertices.data(), int(triangleVertices.size()), nullptr, 0);
    SDL_RenderFlush(sdl);
}

void BM_SdlRenderer(benchmark::State& state) {
    keepHeapTop();
    const Scene& scene = benchScene();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (!retried([] { return SDL_Init(SDL_INIT_VIDEO) == 0; })) {
        state.SkipWithError("no display");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWindowWidth,
                                          kWindowHeight, SDL_WINDOW_OPENGL);
    SDL_Renderer* sdl = window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info{};
    if (sdl == nullptr || SDL_GetRendererInfo(sdl, &info) != 0 || std::string(info.name) != "opengl") {
        state.SkipWithError("no SDL OpenGL renderer");
    } else {
        const std::vector<unsigned char> pixels = sheetPixels();
        SDL_Texture* sheet = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kSheetSide,
                                               kSheetSide);
        SDL_UpdateTexture(sheet, nullptr, pixels.data(), kSheetSide * 4);
        SDL_SetTextureBlendMode(sheet, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        std::vector<SDL_Vertex> spriteVertices;
        std::vector<SDL_Vertex> triangleVertices;
        spriteVertices.reserve(std::size_t(kSpriteCount) * 4);
        triangleVertices.reserve(std::size_t(kTriangleCount) * 3);
        std::vector<int> spriteIndices;
        for (int i = 0; i < kSpriteCount; ++i) {
            for (int corner : {0, 1, 2, 0, 2, 3}) {
                spriteIndices.push_back(i * 4 + corner);
            }
        }
        const bool withPresent = state.range(0) != 0;
        for (auto _ : state) {
            drawSdlFrame(sdl, sheet, scene, spriteVertices, spriteIndices, triangleVertices);
            if (withPresent) {
                SDL_RenderPresent(sdl);
            } else {
                state.PauseTiming();
                SDL_RenderPresent(sdl);
                state.ResumeTiming();
            }
        }
        setCounters(state);
        SDL_DestroyTexture(sheet);
    }
    if (sdl != nullptr) SDL_DestroyRenderer(sdl);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
}

} // namespace

// Argument 0: the frame's submission up to its draw calls; 1: with the present that rasterises it.
BENCHMARK(BM_OurRenderer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_SdlRenderer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_GlFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_OurBatchFillOnly)->Unit(benchmark::kMillisecond)->Iterations(60);
