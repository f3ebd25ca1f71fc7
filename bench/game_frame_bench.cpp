// A whole frame of a busy wave at 1280 x 720, as the application steps and draws it, with the
// generated packs under the window's OpenGL (Mesa llvmpipe under Xvfb): time per frame, draw calls
// per frame and the peak resident memory of the process.
#include "app/app_state.h"
#include "app/settings.h"
#include "app/sprite_sheets.h"
#include "engine/font.h"
#include "engine/renderer.h"
#include "engine/resource_pack.h"
#include "engine/texture.h"
#include "engine/window.h"
#include "game/background_scene.h"
#include "game/game.h"
#include "game/waves_mode.h"
#include "game_bot.h"
#include "text/ui_text.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

namespace {

// The window, the viewport, the orthographic projection and the virtual resolution are all built
// from this one size, so they stay in step when it changes.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Every update advances by one thirtieth of a second, however long the frame took to draw, so step
// counts are times: 30 * 240 is four minutes of play.
constexpr float kStep = 1.0f / 30.0f;
constexpr int kBotLives = 100000;
// Given to both resetGameProcessState calls, so the measured run restarts from the same process
// state as the search for the busiest step.
constexpr unsigned int kSeed = 1234;
constexpr int kBusyWave = 26;
// Caps the search for the busiest step at 7200 steps, in case the wave does not end under the bot.
constexpr int kMaxWaveSteps = 30 * 240;
// Also sets where measuring starts: half of it, 150 frames, before the busiest step, so the peak
// falls near the middle of the measured frames.
constexpr int kMeasuredFrames = 300;
// The app's batch size.
constexpr int kVertexCapacity = 6000;

const std::string kDataDir = GLOAMRUSH_DATA_DIR;

// Counts batch submissions; zeroed just before the measured frames and averaged over them.
int gDrawCalls = 0;

// Installed as gFlushObserver only around the timed loop, so flushes made while loading sheets and
// fonts are not counted.
void countDrawCall(const BatchSubmit&) { ++gDrawCalls; }

// The sheets' regions and white areas, as the application cuts and registers them at start-up.
void loadSheets(ResourcePack* pack, Renderer& renderer) {
    // The textures are loaded first because every region below is cut from them.
    gLogosTexture = loadTexture(pack, true, "logos.png");
    gGameTexture = loadTexture(pack, false, "game.png");
    gHelpTexture = loadTexture(pack, true, "help.png");
    for (int i = 0; i < kSpriteTableFrames; ++i) {
        // Eight 16 x 16 frames to a row, starting at (4, 76): frame 10 is column 2, row 1, so its
        // corner is (36, 92).
        gSpriteTable[i] = cutRegion(gGameTexture, 4.0f + 16.0f * float(i % 8), 76.0f + 16.0f * float(i / 8), 16, 16);
    }
    gGruntEyeRegion = cutRegion(gGameTexture, 4, 4, 32, 16);
    gDiverRegionA = cutRegion(gGameTexture, 4, 40, 20, 12);
    gDiverRegionB = cutRegion(gGameTexture, 40, 40, 20, 12);
    renderer.addWhiteRegion(new TextureRegion(cutWhiteRegion(gGameTexture, 40, 4, 16, 16)));
    renderer.addWhiteRegion(new TextureRegion(cutWhiteRegion(gLogosTexture, 472, 292, 16, 16)));
}

// False when the graphics pack cannot be opened, when the game sheet got no GL texture, or when
// the regular font got no id.
bool loadPacks(Renderer& renderer) {
    ResourcePack* gfx = openResourcePack(kDataDir + "/..", "data/gfx");
    if (gfx == nullptr) {
        return false;
    }
    loadSheets(gfx, renderer);
    // The fonts are built while the pack is still open, before the close and delete below.
    gUiFonts[UiFontThin] = Font(gfx, "0Arame-Thin.ttf", "", &renderer, 0);
    gUiFonts[UiFontRegular] = Font(gfx, "0Arame-Regular.ttf", "", &renderer, 0);
    gfx->close();
    delete gfx;
    return gGameTexture.glTexture != 0 && gUiFonts[UiFontRegular].fontId >= 0;
}

// Returns null when GLFW never starts or the window cannot be created; in the second case GLFW is
// terminated again, so the caller has nothing to release.
GLFWwindow* openWindow() {
    // A busy X server now and then refuses a connection: tried again for a few seconds.
    bool connected = false;
    // Up to 100 attempts 50 ms apart, about five seconds in all.
    for (int attempt = 0; attempt < 100 && !connected; ++attempt) {
        connected = glfwInit() == GLFW_TRUE;
        if (!connected) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    if (!connected) {
        return nullptr;
    }
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    GLFWwindow* window = glfwCreateWindow(kWidth, kHeight, "bench", nullptr, nullptr);
    if (window == nullptr) {
        glfwTerminate();
        return nullptr;
    }
    glfwMakeContextCurrent(window);
    // Swaps do not wait for vertical sync, so the measured time is the frame's own work.
    glfwSwapInterval(0);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    return window;
}

// Advances the global clocks by one step before the update, then lets the bot choose the controls
// for that step.
void botStep(Game& game) {
    gElapsedTime += kStep;
    gStateTime += kStep;
    game.update(kStep, gameBotControls(game));
}

// The step of the wave where the field holds the most enemies.
int busiestStep() {
    // A throwaway run of the wave from its start; the measured run replays it after a fresh reset
    // with the same seed.
    WavesMode* mode = new WavesMode(kBusyWave);
    Game* game = new Game(mode);
    gGame = game;
    game->player.lives = kBotLives;
    int busiest = 0;
    std::size_t most = 0;
    // Stops at the step cap or as soon as the mode moves past the busy wave.
    for (int step = 0; step < kMaxWaveSteps && mode->waveIndex == kBusyWave; ++step) {
        botStep(*game);
        // Strictly greater, so of several steps with the same peak count the earliest is kept.
        if (game->enemies.size() > most) {
            most = game->enemies.size();
            busiest = step;
        }
    }
    delete game;
    gGame = nullptr;
    return busiest;
}

// One frame as the application draws it: viewport, clear, the game in virtual units, flush, swap.
void drawFrame(Renderer& renderer, Game& game, GLFWwindow* window) {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, kHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    renderer.setBlendMode(AlphaBlend);
    // The rounded scale, never below one pixel: a scale of 0.6 gives 1, a scale of 2.4 gives 2.
    renderer.setLineWidth(std::max(std::round(gVirtualScale), 1.0f));
    // The push and pop bracket the scaling, so the transform is back to window pixels for the
    // flush and the next frame.
    renderer.pushTransform();
    renderer.scale(gVirtualScale, gVirtualScale);
    game.draw(renderer);
    renderer.popTransform();
    // Submits what is still batched before the swap, so the frame shows all of it.
    renderer.flush();
    glfwSwapBuffers(window);
}

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so 204800 gives 200 megabytes.
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_BusyWaveFrame(benchmark::State& state) {
    GLFWwindow* window = openWindow();
    if (window == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    {
        Renderer renderer(kVertexCapacity);
        if (!loadPacks(renderer)) {
            state.SkipWithError("packs missing");
        } else {
            resetGameProcessState(kSeed);
            computeVirtualResolution(kWidth, kHeight);
            gElapsedTime = 0.0f;
            const int busiest = busiestStep();
            // The search changed the process state, so it is reset with the same seed and the
            // virtual resolution computed again before the measured run.
            resetGameProcessState(kSeed);
            computeVirtualResolution(kWidth, kHeight);
            gBackgroundScene = new BackgroundScene();
            WavesMode* mode = new WavesMode(kBusyWave);
            Game* game = new Game(mode);
            gGame = game;
            game->player.lives = kBotLives;
            // Plays up to half the measured frames before the peak: for a busiest step of 400 it
            // runs 250 steps, and the 300 measured frames cover steps 250 to 549. A peak before
            // step 150 leaves this loop empty, and measuring starts at step 0.
            for (int step = 0; step < busiest - kMeasuredFrames / 2; ++step) {
                botStep(*game);
            }
            gDrawCalls = 0;
            gFlushObserver = countDrawCall;
            std::size_t enemies = 0;
            for (auto _ : state) {
                botStep(*game);
                drawFrame(renderer, *game, window);
                enemies += game->enemies.size();
            }
            gFlushObserver = nullptr;
            // Every counter but the peak memory is an average per measured frame.
            const double frames = double(state.iterations());
            state.counters["draw_calls"] = double(gDrawCalls) / frames;
            state.counters["enemies"] = double(enemies) / frames;
            state.counters["peak_rss_mb"] = peakResidentMegabytes();
            delete game;
            gGame = nullptr;
            delete gBackgroundScene;
            gBackgroundScene = nullptr;
        }
        // Font stashes and fonts are released inside the scope, while the GL context still exists.
        deleteFontStashes();
        gUiFonts[UiFontThin] = Font();
        gUiFonts[UiFontRegular] = Font();
    }
    glfwDestroyWindow(window);
    glfwTerminate();
}

} // namespace

// A fixed count of frames keeps the measured stretch centred on the peak; real time includes the
// swaps and GL work, not only this thread's processor time.
BENCHMARK(BM_BusyWaveFrame)->Iterations(kMeasuredFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
