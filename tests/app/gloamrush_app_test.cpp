// The application object: its configuration, the sprite regions cut from the sheets, the frame
// drawn in virtual units with the crosshair on top, and what its run leaves behind.
#include "app/crosshair.h"
#include "app/gloamrush_app.h"
#include "app/settings.h"
#include "app/sprite_sheets.h"
#include "engine/paths.h"
#include "engine/renderer.h"
#include "engine/resource_pack.h"
#include "engine/sound.h"
#include "engine/texture.h"
#include "engine/window.h"
#include "game/controls.h"
#include "game/sound_cues.h"
#include "support/gl_context.h"
#include "support/openal_test_context.h"
#include "support/sprite_sheets_guard.h"
#include "text/ui_text.h"

#include <AL/al.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

TEST(GloamrushApp, ConfigurationKeepsTheLogInThePerUserFolder) {
    EXPECT_EQ(productTitle(), "GLOAMRUSH");
    EXPECT_EQ(productTitle(), gWindowTitle);
    const AppConfig config = makeAppConfig();
    EXPECT_EQ(config.vertexCapacity, 6000);
    EXPECT_EQ(config.multisampleCount, 0);
    EXPECT_EQ(config.logFilePath, userFilePath("GLOAMRUSH", "log.txt"));
    EXPECT_FALSE(config.logFilePath.empty());
}

TextureRegion sheet(unsigned int name, float width, float height) {
    TextureRegion region;
    region.width = width;
    region.height = height;
    region.glTexture = name;
    region.texture = &region;   // only compared, never followed here
    return region;
}

void expectRegion(const TextureRegion& region, unsigned int texture, float x, float y, float w, float h,
                  float sheetWidth, float sheetHeight) {
    EXPECT_EQ(region.glTexture, texture);
    EXPECT_FLOAT_EQ(region.width, w);
    EXPECT_FLOAT_EQ(region.height, h);
    EXPECT_FLOAT_EQ(region.s0, x / sheetWidth);
    EXPECT_FLOAT_EQ(region.t0, y / sheetHeight);
    EXPECT_FLOAT_EQ(region.s1, (x + w) / sheetWidth);
    EXPECT_FLOAT_EQ(region.t1, (y + h) / sheetHeight);
}

TEST(GloamrushApp, CutsEveryNamedRegionAndTheSpriteTableFromItsSheet) {
    gLogosTexture = sheet(1, 1024, 512);
    gGameTexture = sheet(2, 256, 256);
    gHelpTexture = sheet(3, 1024, 1024);
    cutSpriteRegions();

    expectRegion(gLogoRegion, 1, 4, 4, 816, 276, 1024, 512);
    expectRegion(gMakerLogoRegion, 1, 4, 292, 450, 138, 1024, 512);
    expectRegion(gGruntEyeRegion, 2, 4, 4, 32, 16, 256, 256);
    expectRegion(gDiverRegionA, 2, 4, 40, 20, 12, 256, 256);
    expectRegion(gDiverRegionB, 2, 40, 40, 20, 12, 256, 256);
    expectRegion(gHelpControllerRegion, 3, 0, 0, 960, 512, 1024, 1024);
    expectRegion(gHelpKeyboardRegion, 3, 0, 512, 960, 512, 1024, 1024);
    // Eight columns of 16-pixel cells from (4, 76), in row order.
    const std::pair<int, Vec2> frames[] = {{0, {4, 76}}, {7, {116, 76}}, {8, {4, 92}}, {9, {20, 92}}, {63, {116, 188}}};
    for (const auto& [i, corner] : frames) {
        SCOPED_TRACE(i);
        expectRegion(gSpriteTable[i], 2, corner.x, corner.y, 16, 16, 256, 256);
    }
}

TEST(GloamrushApp, RegionsOfAMissingSheetKeepTheirSizeAndDivideByNothing) {
    gLogosTexture = TextureRegion();
    gGameTexture = TextureRegion();
    gHelpTexture = TextureRegion();
    cutSpriteRegions();
    for (const TextureRegion* region : {&gLogoRegion, &gSpriteTable[63], &gHelpKeyboardRegion}) {
        EXPECT_EQ(region->glTexture, 0u);
        EXPECT_EQ(region->s0, 0.0f);
        EXPECT_EQ(region->t1, 1.0f);
    }
    EXPECT_FLOAT_EQ(gLogoRegion.width, 816.0f);
    EXPECT_FLOAT_EQ(gSpriteTable[63].height, 16.0f);
}

std::vector<BatchSubmit> gBatches;
std::vector<Vertex> gBatchVertices;

void recordBatch(const BatchSubmit& batch) {
    gBatches.push_back(batch);
    gBatchVertices.insert(gBatchVertices.end(), batch.vertices, batch.vertices + batch.count);
}

// A frame in the Playing state with no game: only the crosshair, at (100, 50) in virtual units.
TEST(GloamrushApp, FrameIsDrawnInVirtualUnitsWithALineWidthOfTheScale) {
    struct Case {
        int windowWidth;
        float lineWidth;
        float scale;
    };
    const Case cases[] = {{1280, 1, 1}, {640, 1, 0.5f}, {1920, 2, 1.5f}, {2560, 2, 2}, {3200, 3, 2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowWidth);
        GlTestContext gl(c.windowWidth, 64);
        ASSERT_TRUE(gl.ok()) << "needs an X display (run under Xvfb)";
        GloamrushApp app(makeAppConfig());
        app.window = gl.window;
        app.renderer = new Renderer(6000);
        gApp = &app;
        gAppState = Playing;
        gControlType = ControlType::KeyboardMouse;
        gCrosshairPos = {100.0f, 50.0f};
        gCrosshairAngle = 0.0f;
        gBatches.clear();
        gBatchVertices.clear();
        gFlushObserver = recordBatch;

        gl.beginFrame();
        app.draw();

        gFlushObserver = nullptr;
        EXPECT_FLOAT_EQ(gVirtualScale, c.scale);
        EXPECT_EQ(app.renderer->transforms.size(), 1u);   // the scale was popped again
        EXPECT_TRUE(app.renderer->vertices.empty());      // and the batch flushed
        ASSERT_EQ(gBatches.size(), 1u);
        EXPECT_FLOAT_EQ(gBatches[0].lineWidth, c.lineWidth);
        ASSERT_EQ(gBatchVertices.size(), 60u);
        // The white centre square spans (-2, -2) to (3, 3) around the crosshair.
        const Vertex& centre = gBatchVertices[30];
        EXPECT_FLOAT_EQ(centre.x, (100.0f - 2.0f) * c.scale);
        EXPECT_FLOAT_EQ(centre.y, (50.0f - 2.0f) * c.scale);
        delete app.renderer;
        app.renderer = nullptr;
        app.window = nullptr;
        gApp = nullptr;
        gAppState = Menus;
    }
}

// A whole run of the game, ended by the window's close flag after its first frame.
class OneFrameApp : public GloamrushApp {
public:
    OneFrameApp() : GloamrushApp(makeAppConfig()) {}
    void draw() override {
        GloamrushApp::draw();
        glfwSetWindowShouldClose(window, GLFW_TRUE);
    }
};

// The engine stop deletes the font atlases after the application's shutdown, while the UI fonts
// live on: text measured or drawn after the run (the next screen of a test program) must reach no
// deleted atlas, and draws nothing.
TEST(GloamrushAppRun, TheUiFontsReachNoAtlasOnceTheEngineHasStopped) {
    OneFrameApp app;
    gApp = &app;
    const int result = app.run();
    gApp = nullptr;
    gSettings = defaultSettings();
    ASSERT_EQ(result, 0);
    for (int font : {UiFontThin, UiFontRegular}) {
        SCOPED_TRACE(font);
        EXPECT_EQ(gUiFonts[font].stash, nullptr);
        EXPECT_EQ(measureText("Play", font, 1.0f), 0.0f);
    }
}

// The sounds' buffers go with the audio device and the sheets' textures with the GL context at the
// engine stop, and a later device or context hands the same names out again: after the shutdown no
// global names them, so the next start deletes no buffer and draws no texture of another's.
TEST(GloamrushAppShutdown, LeavesNoSoundOrSheetNamedForTheNextDeviceAndContext) {
    SpriteSheetsGuard sheets;
    std::string someCueFile;
    {
        GlTestContext gl;
        OpenAlTestContext audio;
        ASSERT_TRUE(gl.ok()) << "needs an X display (run under Xvfb)";
        ASSERT_TRUE(audio.ok());
        std::unique_ptr<ResourcePack> gfx(openResourcePack(GLOAMRUSH_DATA_DIR, "gfx"));
        std::unique_ptr<ResourcePack> sfx(openResourcePack(GLOAMRUSH_DATA_DIR, "audio"));
        ASSERT_NE(gfx, nullptr);
        ASSERT_NE(sfx, nullptr);
        gLogosTexture = loadTexture(gfx.get(), true, "logos.png");
        gGameTexture = loadTexture(gfx.get(), false, "game.png");
        gHelpTexture = loadTexture(gfx.get(), true, "help.png");
        cutSpriteRegions();
        buildCueTable();
        loadCueSounds(sfx.get());
        ASSERT_NE(gGameTexture.glTexture, 0u);
        ASSERT_FALSE(gCueSounds.empty());
        ASSERT_NE(gCueSounds.begin()->second.buffer, 0u);
        someCueFile = gCueSounds.begin()->first + ".wav";

        GloamrushApp app(makeAppConfig());
        app.shutdown();
        gfx->close();
        sfx->close();
    }

    GlTestContext gl;
    OpenAlTestContext audio;
    ASSERT_TRUE(gl.ok());
    ASSERT_TRUE(audio.ok());
    std::unique_ptr<ResourcePack> sfx(openResourcePack(GLOAMRUSH_DATA_DIR, "audio"));
    ASSERT_NE(sfx, nullptr);
    const Sound sound(sfx.get(), someCueFile);
    sfx->close();
    ASSERT_NE(sound.buffer, 0u);
    const unsigned char white[4] = {255, 255, 255, 255};
    const TextureRegion texture = createTexture(white, 1, 1, false);

    loadCueSounds(nullptr);   // what the next start does first
    EXPECT_EQ(alIsBuffer(sound.buffer), AL_TRUE) << "a buffer of the new device was deleted";
    const TextureRegion* regions[] = {&gLogosTexture, &gGameTexture, &gHelpTexture, &gLogoRegion,
                                      &gMakerLogoRegion, &gSpriteTable[0], &gSpriteTable[63], &gGruntEyeRegion,
                                      &gDiverRegionA, &gDiverRegionB, &gHelpControllerRegion, &gHelpKeyboardRegion};
    for (const TextureRegion* region : regions) {
        EXPECT_EQ(region->glTexture, 0u);
        EXPECT_EQ(region->texture, nullptr);
    }
    EXPECT_NE(texture.glTexture, 0u);

    const ALuint buffer = sound.buffer;
    alDeleteBuffers(1, &buffer);
    freeCueSounds();
    gCueTable.clear();
    gSettings = defaultSettings();
}

} // namespace
