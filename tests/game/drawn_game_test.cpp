// The drawn game under Xvfb with the generated packs: a bot plays into a busy wave, to SUPERBEAM READY
// and into the SUPERBEAM, and each frame is drawn as the application draws it, saved as a PNG and
// checked for facts a player would notice: a drawn arena, a white score, no GL error, few draw calls.
#include "app/app_state.h"
#include "app/settings.h"
#include "app/sprite_sheets.h"
#include "draw_recorder.h"
#include "engine/font.h"
#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/resource_pack.h"
#include "engine/texture.h"
#include "engine/window.h"
#include "game/background_scene.h"
#include "game/effects/fx_classes.h"
#include "game/enemies/enemy.h"
#include "game/game.h"
#include "game/hud.h"
#include "game/palette.h"
#include "game/trinket.h"
#include "game/waves_mode.h"
#include "support/gl_context.h"
#include "support/sprite_sheets_guard.h"
#include "text/block_font.h"
#include "text/format.h"
#include "text/language.h"
#include "text/ui_text.h"

#include <GL/gl.h>
#include "game_bot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kStep = 1.0f / 30.0f;
constexpr int kMaxSteps = 30 * 60 * 4;
// The app's batch size; a frame of a busy wave stays within a few dozen draw calls.
constexpr int kVertexCapacity = 6000;
constexpr int kMaxDrawCalls = 24;

const std::string kDataDir = GLOAMRUSH_DATA_DIR;
const std::string kShotDir = GLOAMRUSH_SCREENSHOT_DIR;

bool isActive(const Enemy* enemy) {
    return enemy->alive && !enemy->dying && enemy->spawnTimer <= 0.0f;
}

int activeEnemies(const Game& game) {
    return int(std::count_if(game.enemies.begin(), game.enemies.end(), isActive));
}

// When the bot triggers a full SUPERBEAM.
enum class SuperbeamUse { Never, WhenReady };
constexpr int kCrowd = 10;

// The shared bot, with the SUPERBEAM held back when the picture wants the meter full.
PlayerControls botControls(const Game& game, SuperbeamUse use) {
    PlayerControls controls = gameBotControls(game);
    controls.superbeam = controls.superbeam && use == SuperbeamUse::WhenReady;
    return controls;
}

struct PackCloser {
    void operator()(ResourcePack* pack) const {
        if (pack != nullptr) {
            pack->close();
            delete pack;
        }
    }
};

// The sheets' regions and white areas, as the application cuts and registers them at start-up.
void loadSheets(ResourcePack* pack, Renderer& renderer) {
    gLogosTexture = loadTexture(pack, true, "logos.png");
    gGameTexture = loadTexture(pack, false, "game.png");
    gHelpTexture = loadTexture(pack, true, "help.png");
    for (int i = 0; i < kSpriteTableFrames; ++i) {
        gSpriteTable[i] = cutRegion(gGameTexture, 4.0f + 16.0f * float(i % 8), 76.0f + 16.0f * float(i / 8), 16, 16);
    }
    gLogoRegion = cutRegion(gLogosTexture, 4, 4, 816, 276);
    gMakerLogoRegion = cutRegion(gLogosTexture, 4, 292, 450, 138);
    gGruntEyeRegion = cutRegion(gGameTexture, 4, 4, 32, 16);
    gDiverRegionA = cutRegion(gGameTexture, 4, 40, 20, 12);
    gDiverRegionB = cutRegion(gGameTexture, 40, 40, 20, 12);
    renderer.addWhiteRegion(new TextureRegion(cutWhiteRegion(gGameTexture, 40, 4, 16, 16)));
    renderer.addWhiteRegion(new TextureRegion(cutWhiteRegion(gLogosTexture, 472, 292, 16, 16)));
}

// What a player's window shows: RGB, whatever the frame buffer's alpha holds.
bool saveRgbScreenshot(const std::vector<unsigned char>& rgba, int width, int height, const std::string& path) {
    std::vector<unsigned char> rgb;
    rgb.reserve(rgba.size() / 4 * 3);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), width * 3, nullptr) != 0;
}

struct WindowSize {
    int width;
    int height;
};

// One window with the packs loaded and a Waves game played by the bot.
class DrawnGame {
public:
    explicit DrawnGame(WindowSize size) : gl(size.width, size.height) {}

    ~DrawnGame() {
        delete game;
        gGame = nullptr;
        delete gBackgroundScene;
        gBackgroundScene = nullptr;
        deleteFontStashes();
        gUiFonts[UiFontThin] = Font();
        gUiFonts[UiFontRegular] = Font();
    }

    // Loads the packs and starts a game at the wave; false when something is missing.
    bool start(int wave, unsigned int seed) {
        if (!gl.ok()) {
            return false;
        }
        computeVirtualResolution(gl.width, gl.height);
        std::unique_ptr<ResourcePack, PackCloser> gfx(openResourcePack(kDataDir + "/..", "data/gfx"));
        if (gfx == nullptr) {
            return false;
        }
        loadSheets(gfx.get(), renderer);
        gUiFonts[UiFontThin] = Font(gfx.get(), "0Arame-Thin.ttf", "", &renderer, 0);
        gUiFonts[UiFontRegular] = Font(gfx.get(), "0Arame-Regular.ttf", "", &renderer, 0);
        if (gGameTexture.glTexture == 0 || gUiFonts[UiFontRegular].fontId < 0) {
            return false;
        }
        seedRandom(seed);
        gSettings = defaultSettings();
        gSettings.showTutorial = false;
        gAppState = Playing;
        gElapsedTime = 0.0f;
        gStateTime = 0.0f;
        gPrevSuperbeamControl = false;
        gBackgroundScene = new BackgroundScene();
        mode = new WavesMode(wave);
        game = new Game(mode);
        gGame = game;
        return true;
    }

    // Steps until done holds; false when it never happened.
    bool playUntil(const std::function<bool(const Game&)>& done, SuperbeamUse use) {
        for (int i = 0; i < kMaxSteps; ++i) {
            if (done(*game)) {
                return true;
            }
            step(use);
        }
        return false;
    }

    // Tops the SUPERBEAM meter up with cubes collected where the ship is, as a lucky run would.
    void fillSuperbeamMeter() {
        while (!game->player.superbeamReady() && !game->player.superbeamRunning()) {
            Trinket cube(game, TrinketKind::Cube);
            cube.position = game->player.position;
            game->player.collectTrinket(&cube);
        }
    }

    // One step; the bot plays on whatever hits it takes, as these tests are about the drawing.
    void step(SuperbeamUse use) {
        gElapsedTime += kStep;
        gStateTime += kStep;
        game->player.lives = std::max(game->player.lives, 1);
        game->update(kStep, botControls(*game, use));
        ++steps;
    }

    // One frame as the application draws it: viewport, clear, the game in virtual units, flush.
    void drawFrame() {
        DrawRecorder recorder;
        gl.beginFrame();
        renderer.setBlendMode(AlphaBlend);
        renderer.setLineWidth(std::max(std::round(gVirtualScale), 1.0f));
        renderer.pushTransform();
        renderer.scale(gVirtualScale, gVirtualScale);
        game->draw(renderer);
        renderer.popTransform();
        renderer.flush();
        glError = glGetError();
        batches = recorder.batches;
        pixels = gl.readPixels();
    }

    bool save(const std::string& name) const {
        return saveRgbScreenshot(pixels, gl.width, gl.height, kShotDir + "/" + name);
    }

    const unsigned char* pixel(int x, int y) const {
        return &pixels[(std::size_t(y) * std::size_t(gl.width) + std::size_t(x)) * 4];
    }

    // Pixels of the virtual-unit rectangle that pass the test.
    int countIn(Rect r, const std::function<bool(const unsigned char*)>& test) const {
        const int x0 = std::max(int(r.x * gVirtualScale), 0);
        const int y0 = std::max(int(r.y * gVirtualScale), 0);
        const int x1 = std::min(int((r.x + r.w) * gVirtualScale), gl.width);
        const int y1 = std::min(int((r.y + r.h) * gVirtualScale), gl.height);
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                count += test(pixel(x, y)) ? 1 : 0;
            }
        }
        return count;
    }

    int pixelsIn(Rect r) const {
        return (std::min(int((r.x + r.w) * gVirtualScale), gl.width) - std::max(int(r.x * gVirtualScale), 0)) *
               (std::min(int((r.y + r.h) * gVirtualScale), gl.height) - std::max(int(r.y * gVirtualScale), 0));
    }

    // The bright digits of the score on the screen, in virtual units (the HUD is inset by 8).
    Rect scoreDigits() const {
        const std::string digits = formatNumber(game->player.score, true);
        const std::string templateText = "0" + gThousandsSeparator + "000" + gThousandsSeparator + "000";
        const std::string pad = templateText.size() > digits.size()
                                    ? templateText.substr(0, templateText.size() - digits.size())
                                    : std::string();
        HudSlot layout[kHudSlotCount];
        game->hudLayout(layout);
        const float right = 8.0f + layout[HudScore].x + measureBlockText((pad + digits).c_str(), 4.0f).x;
        const Vec2 size = measureBlockText(digits.c_str(), 4.0f);
        return {right - size.x, 8.0f + 7.0f, size.x, size.y};
    }

    // The batches that hold vertices of this colour inside the virtual rectangle.
    std::vector<const RecordedBatch*> batchesDrawing(Color colour, Rect r) const {
        std::vector<const RecordedBatch*> found;
        for (const RecordedBatch& batch : batches) {
            for (const Vertex& v : batch.vertices) {
                const float x = v.x / gVirtualScale;
                const float y = v.y / gVirtualScale;
                if (v.colour == colour && x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h) {
                    found.push_back(&batch);
                    break;
                }
            }
        }
        return found;
    }

    SpriteSheetsGuard sheets;   // the loaded sheets' regions go with the window
    GlTestContext gl;
    Renderer renderer{kVertexCapacity};
    WavesMode* mode = nullptr;
    Game* game = nullptr;
    int steps = 0;
    unsigned int glError = GL_NO_ERROR;
    std::vector<RecordedBatch> batches;
    std::vector<unsigned char> pixels;
};

bool isWhite(const unsigned char* p) {
    return p[0] >= 250 && p[1] >= 250 && p[2] >= 250;
}

bool isLit(const unsigned char* p) {
    return p[0] + p[1] + p[2] > 60;
}

// The beam cutting into a crowd, explosions flying, a trinket to collect and the multiplier risen.
bool isBusy(const Game& g) {
    return g.player.firing && activeEnemies(g) >= 2 * kCrowd && !g.trinkets.empty() && g.multiplierShown >= 2 &&
           !g.fxLow.items.empty() && g.transition == TransitionKind::None;
}

// The facts every drawn frame keeps, whatever is happening in it.
void expectAPlayableFrame(const DrawnGame& drawn) {
    EXPECT_EQ(drawn.glError, unsigned(GL_NO_ERROR));
    EXPECT_LE(int(drawn.batches.size()), kMaxDrawCalls) << "draw calls in one frame";
    // The arena is drawn over the whole view: backdrop, grid and enemies, not a cleared screen.
    const Rect arena{0.0f, 60.0f, float(gVirtualWidth), float(gVirtualHeight) - 60.0f};
    int distinct = 0;
    std::vector<bool> seen(1 << 15, false);
    const int total = drawn.countIn(arena, [&](const unsigned char* p) {
        const int key = (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
        if (!seen[std::size_t(key)]) {
            seen[std::size_t(key)] = true;
            ++distinct;
        }
        return p[0] + p[1] + p[2] > 0;
    });
    EXPECT_GT(total, drawn.pixelsIn(arena) * 9 / 10) << "the backdrop covers the arena";
    EXPECT_GT(distinct, 200) << "a frame of many colours, not a flat fill";
    // The score's digits are solid white.
    const Rect score = drawn.scoreDigits();
    const int white = drawn.countIn(score, isWhite);
    EXPECT_GT(white, drawn.pixelsIn(score) / 4) << "score digits at " << score.x << ", " << score.y;
}

class DrawnGameSizes : public ::testing::TestWithParam<WindowSize> {};

TEST_P(DrawnGameSizes, BusyWaveShowsArenaEnemiesBeamAndHud) {
    const WindowSize size = GetParam();
    DrawnGame drawn(size);
    ASSERT_TRUE(drawn.start(4, 777)) << "needs a display (Xvfb) and the generated packs";
    // Wave 5 opens with a crowd.
    ASSERT_TRUE(drawn.playUntil(isBusy, SuperbeamUse::WhenReady)) << "after " << drawn.steps << " steps";
    drawn.drawFrame();
    const std::string name =
        "drawn_game_waves_" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".png";
    EXPECT_TRUE(drawn.save(name)) << name;
    expectAPlayableFrame(drawn);
    // The beam is drawn in its own additive run.
    EXPECT_TRUE(std::any_of(drawn.batches.begin(), drawn.batches.end(),
                            [](const RecordedBatch& b) { return b.blendMode == AdditiveBlend; }));
    // The arena's sprites and shapes share the game sheet's batches.
    EXPECT_TRUE(std::any_of(drawn.batches.begin(), drawn.batches.end(),
                            [](const RecordedBatch& b) { return b.texture == gGameTexture.glTexture; }));
}

INSTANTIATE_TEST_SUITE_P(Windows, DrawnGameSizes,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{1920, 800}, WindowSize{1024, 1024}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// The READY flash is UI text drawn over the HUD just before the bar's shapes: with the atlas's white
// area registered those shapes keep their colour.
TEST(DrawnGameTest, SuperbeamReadyFlashLeavesTheHudShapesTheirColour) {
    DrawnGame drawn({1280, 720});
    ASSERT_TRUE(drawn.start(4, 777)) << "needs a display (Xvfb) and the generated packs";
    ASSERT_TRUE(drawn.playUntil(isBusy, SuperbeamUse::Never)) << "after " << drawn.steps << " steps";
    drawn.fillSuperbeamMeter();
    // Into the flash's steady middle: it waits 0.5 s and pops in over the next 0.45 s.
    for (int i = 0; i < 45; ++i) {
        drawn.step(SuperbeamUse::Never);
    }
    ASSERT_TRUE(drawn.game->player.superbeamReady());
    ASSERT_TRUE(std::any_of(drawn.game->fxHud.items.begin(), drawn.game->fxHud.items.end(),
                            [](FX* fx) { return dynamic_cast<FxSuperBeamReadyHUD*>(fx) != nullptr; }));
    drawn.drawFrame();
    EXPECT_TRUE(drawn.save("drawn_game_superbeam_ready.png"));
    expectAPlayableFrame(drawn);

    // The score's shapes were batched with the atlas current, right after the flash's text.
    const unsigned int atlas = gUiFonts[UiFontRegular].stash->texture.glTexture();
    const std::vector<const RecordedBatch*> scoreBatches = drawn.batchesDrawing(kHudColor, drawn.scoreDigits());
    ASSERT_FALSE(scoreBatches.empty());
    EXPECT_EQ(scoreBatches.front()->texture, atlas);
    // The flash itself shows large in the upper middle of the screen.
    const Rect flash{float(gVirtualWidth) * 0.2f, float(gVirtualHeight) * 0.33f - 60.0f, float(gVirtualWidth) * 0.6f,
                     100.0f};
    EXPECT_GT(drawn.countIn(flash, [](const unsigned char* p) { return p[0] > 150 || p[2] > 200; }),
              drawn.pixelsIn(flash) / 20);
    // The full meter's cells flash in the cycle colours rather than white.
    HudSlot layout[kHudSlotCount];
    drawn.game->hudLayout(layout);
    const Rect meter{8.0f + layout[HudSuperbeamMeter].x, 8.0f, layout[HudSuperbeamMeter].width, 36.0f};
    EXPECT_GT(drawn.countIn(meter, [](const unsigned char* p) { return p[0] > 200 && p[1] < 120; }) +
                  drawn.countIn(meter, [](const unsigned char* p) { return p[2] > 200 && p[0] < 120; }),
              50);
}

TEST(DrawnGameTest, SuperbeamRunsWithTheDoubledMultiplierInCycleColours) {
    DrawnGame drawn({1280, 720});
    ASSERT_TRUE(drawn.start(4, 777)) << "needs a display (Xvfb) and the generated packs";
    ASSERT_TRUE(drawn.playUntil(isBusy, SuperbeamUse::Never)) << "after " << drawn.steps << " steps";
    drawn.fillSuperbeamMeter();
    // Triggered into the crowd; halfway through, the long beam cuts through what is left of it.
    ASSERT_TRUE(drawn.playUntil(
        [](const Game& g) {
            return g.player.superbeamRunning() && g.player.superbeamTimer < 3.0f && g.player.firing &&
                   activeEnemies(g) >= kCrowd;
        },
        SuperbeamUse::WhenReady))
        << "after " << drawn.steps << " steps";
    drawn.drawFrame();
    EXPECT_TRUE(drawn.save("drawn_game_superbeam.png"));
    expectAPlayableFrame(drawn);
    // The multiplier shows twice its value in a colour of the pink-to-blue cycle, not in white.
    HudSlot layout[kHudSlotCount];
    drawn.game->hudLayout(layout);
    const Rect multiplier{8.0f + layout[HudMultiplier].x, 15.0f, measureBlockText("00x", 3.0f).x, 21.0f};
    EXPECT_EQ(drawn.countIn(multiplier, isWhite), 0);
    EXPECT_GT(drawn.countIn(multiplier, isLit), 20);
}

}  // namespace
