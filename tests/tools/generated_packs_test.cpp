// The packs the build generates, read back through the engine's own loaders: every file from the
// folders and from .tvk archives, and a picture of what they look like on screen.
#include "engine/font.h"
#include "engine/music.h"
#include "engine/renderer.h"
#include "engine/resource_pack.h"
#include "engine/sound.h"
#include "engine/texture.h"
#include "support/gl_context.h"
#include "support/openal_test_context.h"
#include "text/ui_text.h"
#include "tools/gfx_layout.h"
#include "tools/pack_archive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Expands the build-time GLOAMRUSH_DATA_DIR; the folder case opens base kDataDir + "/.." with
// "data/gfx" and "data/audio", so this folder is expected to be the one named data, holding gfx
// and audio.
const std::string kDataDir = GLOAMRUSH_DATA_DIR;

// Every file listed here must load from the packs; sound names carry no extension, and ".wav" is
// added where each is loaded.
const std::vector<std::string> kImages = {"logos.png", "game.png", "help.png"};
const std::vector<std::string> kFonts = {"0Arame-Thin.ttf", "0Arame-Regular.ttf"};
const std::vector<std::string> kSounds = {
    "10", "11", "12", "13", "4", "5", "6", "7", "8", "9", "High_score", "Player_destroyed", "UI_Hover",
    "beamer_aim", "beamer_fire", "combo_up", "end_flash", "end_level_warp", "end_level_warp_full",
    "end_powerup_3", "enemy_borderbeamer_aim", "enemy_borderbeamer_fire", "enemy_kill", "enemy_kill_high",
    "enemy_kill_med", "enemy_spawn", "game_over", "menu_confirm", "player_fire", "player_hit", "power_down",
    "superbeam_begin", "superbeam_fire", "superbeam_kill", "superbeam_no", "superbeam_offline",
    "superbeam_ready_2", "trinket_missed", "trinket_spawn", "wave_complete"};
// Tracks are looked up by index through trackName, from track_00.ogg up to track_06.ogg.
const int kTrackCount = 7;

// Deleter for PackPtr: the pack is closed before it is deleted, and a null pointer is passed over.
struct PackCloser {
    void operator()(ResourcePack* pack) const {
        if (pack != nullptr) {
            pack->close();
            delete pack;
        }
    }
};
using PackPtr = std::unique_ptr<ResourcePack, PackCloser>;

// Pads with a single "0", which suits only indexes 0 to 9: index 3 gives "track_03.ogg", but index
// 10 would give "track_010.ogg".
std::string trackName(int index) { return "track_0" + std::to_string(index) + ".ogg"; }

// A base folder holding data/gfx.tvk and data/audio.tvk built from the generated folders.
std::string makeArchiveBase() {
    // The archives are laid out as base/data/gfx.tvk and base/data/audio.tvk, matching the
    // kDataDir + "/.." layout, so the same relative names "data/gfx" and "data/audio" open either
    // form.
    const std::string base = std::string(getenv("HOME")) + "/archived";
    const std::string data = base + "/data";
    std::filesystem::create_directories(data);
    // EXPECT rather than ASSERT: a failed archive write is recorded, but the base is still
    // returned, and the open in SetUp then reports on its own.
    EXPECT_TRUE(writePackArchive(kDataDir + "/gfx", data + "/gfx.tvk"));
    EXPECT_TRUE(writePackArchive(kDataDir + "/audio", data + "/audio.tvk"));
    return base;
}

// The parameter picks the source: false reads the generated folders, true reads .tvk archives
// built from them.
class GeneratedPacks : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The GL context must exist before textures or fonts load, so the case stops here without
        // one.
        ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
        ASSERT_TRUE(audio.ok());
        const std::string base = GetParam() ? makeArchiveBase() : kDataDir + "/..";
        // openResourcePack hands back a raw pointer; PackPtr takes ownership and closes it when
        // the fixture is destroyed.
        gfx.reset(openResourcePack(base, "data/gfx"));
        sfx.reset(openResourcePack(base, "data/audio"));
        ASSERT_NE(gfx, nullptr);
        ASSERT_NE(sfx, nullptr);
    }
    // Runs after each case, so font stashes from the Folder run do not carry into the Archive run.
    void TearDown() override { deleteFontStashes(); }

    // Members are built in declaration order, so the GL and OpenAL contexts exist before the
    // renderer and packs are used; the packs are destroyed first, the contexts last.
    GlTestContext gl{64, 64};
    OpenAlTestContext audio;
    Renderer renderer{6000};
    PackPtr gfx;
    PackPtr sfx;
};

} // namespace

TEST_P(GeneratedPacks, EveryFileLoadsWhole) {
    for (const std::string& image : kImages) {
        SCOPED_TRACE(image);
        const TextureRegion texture = loadTexture(gfx.get(), true, image);
        EXPECT_NE(texture.glTexture, 0u);
        // A sheet narrower or shorter than 256 is taken as a truncated or wrongly read image.
        EXPECT_GE(texture.width, 256.0f);
        EXPECT_GE(texture.height, 256.0f);
    }
    FontStash* stash = fontStashFor(&renderer, 0);
    for (const std::string& font : kFonts) {
        SCOPED_TRACE(font);
        // A negative id from loadFontFromPack counts as a failure here.
        EXPECT_GE(loadFontFromPack(stash, gfx.get(), font, font), 0);
    }
    for (const std::string& name : kSounds) {
        SCOPED_TRACE(name);
        const Sound sound(sfx.get(), name + ".wav");
        // A buffer of 0 means no OpenAL buffer was filled from the WAV.
        EXPECT_NE(sound.buffer, 0u);
    }
    for (int track = 0; track < kTrackCount; ++track) {
        SCOPED_TRACE(trackName(track));
        const unsigned int handle = loadMusic(trackName(track), sfx.get());
        // ASSERT, so a failed load never reaches gMusicStreams.at with handle 0.
        ASSERT_NE(handle, 0u);
        char block[kMusicBlockBytes];
        // Decoding one block proves the Ogg data decodes, not just that the file opens; the stream
        // is then released before the next track.
        EXPECT_GT(decodeMusicBlock(*gMusicStreams.at(handle), block, sizeof block), 0);
        releaseMusic(handle);
    }
}

// Runs each TEST_P twice, with "Folder" or "Archive" appended to the test name.
INSTANTIATE_TEST_SUITE_P(FromFoldersAndArchives, GeneratedPacks, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Archive") : std::string("Folder");
                         });

TEST(GeneratedPacksOnScreen, SpritesLogosAndTextShowOverTheNightBackdrop) {
    // 1280x720, to match the pixel arithmetic in inked below.
    GlTestContext gl{1280, 720};
    ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
    PackPtr gfx(openResourcePack(kDataDir + "/..", "data/gfx"));
    Renderer renderer(6000);
    const TextureRegion logos = loadTexture(gfx.get(), true, "logos.png");
    const TextureRegion game = loadTexture(gfx.get(), true, "game.png");
    const TextureRegion help = loadTexture(gfx.get(), true, "help.png");
    // drawText reads these global fonts by UiFont index; they are reset at the end, so later tests
    // do not see them.
    gUiFonts[UiFontThin] = Font(gfx.get(), "0Arame-Thin.ttf", "", &renderer, 0);
    gUiFonts[UiFontRegular] = Font(gfx.get(), "0Arame-Regular.ttf", "", &renderer, 0);
    ASSERT_GE(gUiFonts[UiFontThin].fontId, 0);
    ASSERT_GE(gUiFonts[UiFontRegular].fontId, 0);

    const Color night{8, 10, 32, 255};
    // Two triangles split the whole 1280x720 screen along its diagonal to paint the backdrop.
    renderer.addTriangle(night, 0, 0, 1280, 0, 1280, 720);
    renderer.addTriangle(night, 0, 0, 1280, 720, 0, 720);
    const auto cut = [](const TextureRegion& sheet, SheetRect r) {
        return cutRegion(sheet, float(r.x), float(r.y), float(r.w), float(r.h));
    };
    const Color white{255, 255, 255, 255};
    // The quad's screen box 16,16 544x184 is the box checked as "title logo" below, from 16 to 560
    // and 16 to 200.
    renderer.addQuad(cut(logos, kTitleLogoRect), white, 0, 16, 16, 544, 184);
    renderer.addQuad(cut(logos, kMakerLogoRect), white, 0, 40, 220, 300, 92);
    renderer.addQuad(cut(help, kHelpControllerRect), white, 0, 600, 16, 640, 341);
    renderer.addQuad(cut(help, kHelpKeyboardRect), white, 0, 600, 370, 640, 341);
    const Color tints[] = {{0, 220, 220, 255}, {253, 11, 173, 255}, {254, 207, 15, 255}, {32, 250, 124, 255}};
    for (int frame = 0; frame < kSpriteFrameCount; ++frame) {
        // 16 frames per row at a 34-pixel pitch: frame 17 lands at x = 40 + 1*34 = 74, y = 340 +
        // 34 = 374.
        const float x = 40.0f + float(frame % 16) * 34.0f;
        const float y = 340.0f + float(frame / 16) * 34.0f;
        renderer.addQuad(cut(game, spriteFrameRect(frame)), tints[frame % 4], 0, x, y, 32, 32);
    }
    renderer.addQuad(cut(game, kGruntEyeRect), white, 0, 40, 490, 64, 32);
    renderer.addQuad(cut(game, kDiverEyeRect), white, 0, 120, 490, 40, 24);
    renderer.addQuad(cut(game, kDiverBlinkRect), white, 0, 180, 490, 40, 24);
    drawText(renderer, "PLAY  OPTIONS  HOW TO PLAY", 3.0f, UiFontRegular, white, 40, 560);
    drawText(renderer, "¡Fertig! Zone 12 \xE2\x86\x90\xE2\x86\x91\xE2\x86\x92\xE2\x86\x93", 2.5f, UiFontThin,
             Color{0, 220, 220, 255}, 40, 620);
    // The batched geometry is drawn before the screenshot and the pixel read.
    renderer.flush();

    const std::string shot = std::string(GLOAMRUSH_SCREENSHOT_DIR) + "/generated_packs.png";
    // A failed screenshot is recorded but does not stop the pixel checks.
    EXPECT_TRUE(gl.saveScreenshot(shot)) << shot;
    // The logo's gradient, a tinted star and the text all reach the screen.
    const std::vector<unsigned char> pixels = gl.readPixels();
    // Counts pixels whose channel sum tops 180; the backdrop sums to 8+10+32 = 50, so only drawn
    // art is counted.
    const auto inked = [&](int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                // Assumes tightly packed 4-byte pixels in rows 1280 wide.
                const unsigned char* p = &pixels[(std::size_t(y) * 1280 + std::size_t(x)) * 4];
                count += (p[0] + p[1] + p[2]) > 3 * 60;
            }
        }
        return count;
    };
    EXPECT_GT(inked(16, 16, 560, 200), 5000);      // title logo
    EXPECT_GT(inked(40, 220, 340, 312), 500);      // maker logo
    EXPECT_GT(inked(40, 340, 600, 480), 500);      // sprite table
    EXPECT_GT(inked(40, 560, 600, 600), 500);      // regular UI text
    EXPECT_GT(inked(40, 620, 600, 660), 300);      // thin UI text with "¡" and arrows
    // The box 600..1240 by 370..711 is the keyboard quad's own box, 600+640 and 370+341.
    EXPECT_GT(inked(600, 370, 1240, 711), 2000);   // keyboard picture
    // Cleanup order: font stashes first, then the global fonts, then the pack.
    deleteFontStashes();
    gUiFonts[0] = Font();
    gUiFonts[1] = Font();
    gfx->close();
}
