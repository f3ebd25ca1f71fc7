// Every language fits every fixed room: each text the game draws in a room of fixed size is
// measured with the game's own fonts at the size it is drawn and held against that room. One table
// of rooms, run over the seven languages.
#include "app/app_flow.h"
#include "app/app_state.h"
#include "app/game_menus.h"
#include "app/gloamrush_app.h"
#include "app/how_to_play_menu.h"
#include "app/list_menu.h"
#include "app/main_menu.h"
#include "app/options_menu.h"
#include "app/play_menu.h"
#include "app/settings.h"
#include "app/stats_panel.h"
#include "engine/resource_pack.h"
#include "engine/texture.h"
#include "engine/window.h"
#include "game/endless_mode.h"
#include "game/game.h"
#include "game/hud.h"
#include "game/tutorial_hints.h"
#include "game/waves_mode.h"
#include "screen_test_support.h"
#include "text/format.h"
#include "text/language.h"
#include "text/rich_text.h"
#include "text/ui_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// One text (or row of texts) and the room it is drawn in, in screen units.
struct Fit {
    std::string what;
    float width;
    float room;
};

using Measure = void (*)(std::vector<Fit>& fits);

// A list row: label, gap and widest value inside the content's padding.
constexpr float kListRowRoom = 640.0f - 50.0f;
// A title is centred over its menu when wider than it, so only the screen bounds it.
constexpr float kScreenMargin = 24.0f;
// The how-to-play page: content width, where the picture sits and the pairs' corners.
constexpr float kPageWidth = 640.0f;
constexpr float kPictureTop = 16.0f;
constexpr float kPictureTexelsPerUnit = 1.5f;
constexpr float kPairGap = 16.0f;
// A text beside the picture keeps this clear of its lines, so it is not read as touching them.
constexpr float kLineClearance = 16.0f;
// Lines of the picture are drawn opaque; its fills stay under this alpha.
constexpr int kPictureLineAlpha = 128;
constexpr int kHelpKeyboardTop = 512;

void checkListRows(std::vector<Fit>& fits, ListMenu* menu) {
    std::unique_ptr<ListMenu> owned(menu);
    for (int i = 0; i < int(menu->entries.size()); ++i) {
        MenuEntry& entry = menu->entries[std::size_t(i)];
        if (entry.kind == MenuEntrySpacer) {
            continue;
        }
        entry.hidden = false;   // rows hidden by the device or the state in effect count as well
        fits.push_back({menu->id + " \"" + entry.label + "\"", menu->entrySize(i).x, kListRowRoom});
    }
}

// A Waves game from the last checkpoint with every checkpoint just unlocked: the longest restart
// label and the checkpoint line.
void startCheckpointGame() {
    delete gGame;
    gGame = new Game(new WavesMode(20));
    gGame->highestWaveAtStart = 0;
    gSettings.highestWave = kLastWaveIndex;
    gStartWave = 20;
}

void listMenuRows(std::vector<Fit>& fits) {
    startCheckpointGame();
    checkListRows(fits, buildMainMenu());
    checkListRows(fits, buildPlayMenu());
    checkListRows(fits, buildOptionsMenu());
    checkListRows(fits, buildPauseMenu());
    checkListRows(fits, buildRestartMenu());
    checkListRows(fits, buildExitMenu());
    checkListRows(fits, buildGameOverMenu());
    checkListRows(fits, buildGameWonMenu());
}

void checkTitle(std::vector<Fit>& fits, Menu* menu) {
    std::unique_ptr<Menu> owned(menu);
    fits.push_back({menu->id + " title \"" + menu->title + "\"", menu->titleSize().x,
                    float(gVirtualWidth) - 2.0f * kScreenMargin});
}

void menuTitles(std::vector<Fit>& fits) {
    startCheckpointGame();
    checkTitle(fits, buildPlayMenu());
    checkTitle(fits, buildOptionsMenu());
    checkTitle(fits, buildPauseMenu());
    checkTitle(fits, buildRestartMenu());
    checkTitle(fits, buildExitMenu());
    checkTitle(fits, buildGameOverMenu());
    checkTitle(fits, buildGameWonMenu());
    for (int page = 0; page < kHowToPlayPageCount; ++page) {
        auto* menu = new HowToPlayMenu();
        menu->title = howToPlayPageTitle(page);
        // The pages stand in a frame of their own width; a wider title would stick out of it.
        fits.push_back({"how-to-play title \"" + menu->title + "\"", menu->titleSize().x, kPageWidth + 48.0f});
        delete menu;
    }
}

// The box of a text drawn with its top-left corner at (x, y): its measured width, from the top of
// the line to the baseline (the labels' letters stand on it).
Rect textBox(const std::string& text, int font, float size, float x, float y) {
    const Font& f = gUiFonts[font];
    TextStyle style;
    style.size = size * kUiTextAtlasScale;
    style.align = FontAlignLeft | FontAlignTop;
    f.applyStyle(style);
    float bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    f.stash->textBounds(0.0f, 0.0f, text.c_str(), bounds);
    float ascender = 0.0f;
    f.stash->verticalMetrics(&ascender, nullptr, nullptr);
    return {x + bounds[0] / kUiTextOversampling, y, (bounds[2] - bounds[0]) / kUiTextOversampling,
            ascender / kUiTextOversampling};
}

// The how-to-play sheet as drawn into "help.png".
struct HelpSheet {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;

    bool load() {
        std::unique_ptr<ResourcePack> pack(openResourcePack(GLOAMRUSH_DATA_DIR, "gfx"));
        if (pack == nullptr) {
            return false;
        }
        std::unique_ptr<Resource> file(pack->open("help.png"));
        unsigned char* decoded = nullptr;
        const bool ok = file != nullptr && decodePng(file.get(), &width, &height, &decoded);
        if (ok) {
            pixels.assign(decoded, decoded + std::size_t(width) * std::size_t(height) * 4);
            std::free(decoded);
        }
        if (file != nullptr) {
            file->close();
        }
        pack->close();
        return ok;
    }

    bool lineAt(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4 + 3] >= kPictureLineAlpha;
    }
};

HelpSheet& helpSheet() {
    static HelpSheet sheet;
    static const bool loaded = sheet.load();
    EXPECT_TRUE(loaded) << "help.png of the generated gfx pack";
    return sheet;
}

// The room right of a text box's left edge, in page units, up to the first line of the picture
// (whose top texel row is sheetTop) across the box's rows, or up to the page's edge.
float roomBesidePicture(const Rect& box, int sheetTop) {
    const HelpSheet& sheet = helpSheet();
    const int top = int((box.y - kPictureTop) * kPictureTexelsPerUnit);
    const int bottom = int((box.y + box.h - kPictureTop) * kPictureTexelsPerUnit);
    const int left = int(box.x * kPictureTexelsPerUnit);
    const int right = int(kPageWidth * kPictureTexelsPerUnit);
    for (int x = left; x < right; ++x) {
        for (int y = top; y <= bottom; ++y) {
            if (sheet.lineAt(x, sheetTop + y)) {
                return float(x) / kPictureTexelsPerUnit - box.x;
            }
        }
    }
    return kPageWidth - box.x;
}

// The control pairs of the first page over one picture, as the game lays them out: each text ends
// a clear gap before the picture's lines (or the page's edge), and the move pair ends before the
// SUPERBEAM pair starts. The page is laid out in screen units, the same at every window size.
void controlPairs(std::vector<Fit>& fits, const char* picture, int sheetTop, StringId move, StringId shoot,
                  StringId superbeam) {
    const std::vector<ControlsPageText> texts =
        controlsPageTexts(getString(move), getString(shoot), getString(superbeam), kPageWidth);
    ASSERT_EQ(texts.size(), 6u);
    float moveRight = 0.0f;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const ControlsPageText& t = texts[i];
        const Rect box = textBox(t.text, t.font, t.size, t.at.x, t.at.y);
        fits.push_back({std::string(picture) + " picture: \"" + t.text + "\"", box.w,
                        roomBesidePicture(box, sheetTop) - kLineClearance});
        if (i < 2) {
            moveRight = std::max(moveRight, box.x + box.w);
        }
    }
    fits.push_back({std::string(picture) + " picture: move pair beside the SUPERBEAM pair", moveRight,
                    texts[4].at.x - kPairGap});
}

void howToPlayLabels(std::vector<Fit>& fits) {
    controlPairs(fits, "keyboard", kHelpKeyboardTop, StrKeysMove, StrKeysShoot, StrKeysSuperbeam);
    controlPairs(fits, "controller", 0, StrPadMove, StrPadShoot, StrPadSuperbeam);
}

// The text pages: wrapped paragraphs, but a heading wider than its column widens the page over the
// pictures beside it; and the frame, with the title over it, must stay on the screen.
void howToPlayPages(std::vector<Fit>& fits) {
    HowToPlayMenu menu;
    for (int page = 1; page < kHowToPlayPageCount; ++page) {
        std::unique_ptr<TextBlock> text(menu.buildPageText(page));
        const float column = page == 1 ? kHowToPlayWidth - kHowToPlayPictureColumn : kHowToPlayWidth;
        const std::string what = "how-to-play page " + std::to_string(page);
        fits.push_back({what + " width", text->width, column});
        menu.title = howToPlayPageTitle(page);
        const float frameAndTitle = 48.0f + 20.0f + menu.titleSize().y;
        fits.push_back({what + " height", std::max(kHowToPlayMinHeight, text->height),
                        float(gVirtualHeight) - frameAndTitle});
    }
}

RunStats longRun() {
    RunStats stats;
    stats.valid = true;
    stats.startWave = 20;
    stats.lastWave = 29;
    stats.zones = 99;
    stats.maxMultiplier = 9999;
    stats.kills = 999999;
    stats.superbeamsUsed = 9999;
    stats.trinketsCollected = 999;
    stats.trinketsSpawned = 1000;
    return stats;
}

void statisticsPanel(std::vector<Fit>& fits) {
    const RunStats stats = longRun();
    const StringId headings[] = {StrYourScore, StrYourHighScore, StrYourNewHighScore};
    for (GameModeType mode : {GameModeWaves, GameModeEndless}) {
        for (StringId heading : headings) {
            std::unique_ptr<TextBlock> panel(buildScorePanel(heading, &stats, 123456789, mode));
            fits.push_back({"statistics panel \"" + getString(heading) + "\" " + gameModeName(mode), panel->width,
                            kScorePanelWidth});
        }
    }
}

void hudLabels(std::vector<Fit>& fits) {
    for (GameModeType mode : {GameModeWaves, GameModeEndless}) {
        Game game(mode == GameModeWaves ? static_cast<GameMode*>(new WavesMode(29)) : new EndlessMode());
        game.player.score = 999999999;
        HudSlot slots[kHudSlotCount];
        game.hudLayout(slots);
        const HudSlot& last = slots[kHudSlotCount - 1];
        fits.push_back({std::string("HUD bar in ") + gameModeName(mode), last.x + last.width,
                        float(gVirtualWidth) - slots[0].x});
    }
}

void hintPanels(std::vector<Fit>& fits) {
    const std::vector<std::vector<std::string>> panels = {
        {getString(StrHintMove, getString(StrKeysMove)), getString(StrHintShoot, getString(StrKeysShoot))},
        {getString(StrHintMove, getString(StrPadMove)), getString(StrHintShoot, getString(StrPadShoot))},
        {getString(StrHintSuperbeam, getString(StrKeysSuperbeam))},
        {getString(StrHintSuperbeam, getString(StrPadSuperbeam))},
        {getString(StrHintCollectTrinkets), getString(StrHintFillSuperbeam), getString(StrHintMultiplierMeters)},
    };
    for (const std::vector<std::string>& lines : panels) {
        // The panel stands in the arena next to what it points at: it must leave room beside it.
        fits.push_back({"hint panel \"" + lines[0] + "\"", hintPanelSize(lines).x, float(gVirtualWidth) / 2.0f});
    }
}

struct Room {
    const char* name;
    Measure measure;
};

const Room kRooms[] = {
    {"list menu rows", listMenuRows},
    {"menu titles", menuTitles},
    {"how-to-play labels against their picture", howToPlayLabels},
    {"how-to-play pages", howToPlayPages},
    {"statistics panel", statisticsPanel},
    {"HUD labels", hudLabels},
    {"hint panels", hintPanels},
};

void useLanguage(const LocaleEntry& locale) {
    gStrings = locale.table;
    gThousandsSeparator = (*locale.table)[StrThousandsSeparator];
}

} // namespace

TEST(TextRooms, EveryLanguageFitsEveryFixedRoom) {
    GameScreen screen;
    ASSERT_TRUE(screen.ok()) << "needs the generated gfx pack and a display";
    AppMenus menus;
    const StringTable* const previous = gStrings;
    for (const LocaleEntry& locale : gLocales) {
        useLanguage(locale);
        for (const Room& room : kRooms) {
            std::vector<Fit> fits;
            room.measure(fits);
            float tightest = 1e9f;
            for (const Fit& fit : fits) {
                EXPECT_LE(fit.width, fit.room) << locale.code << ", " << room.name << ": " << fit.what;
                tightest = std::min(tightest, fit.room - fit.width);
            }
            EXPECT_FALSE(fits.empty()) << room.name;
            std::printf("%-6s %-42s %3zu texts, tightest %+.1f\n", locale.code.c_str(), room.name, fits.size(),
                        tightest);
        }
    }
    gStrings = previous;
    gThousandsSeparator = previous != nullptr ? (*previous)[StrThousandsSeparator] : ",";
}

namespace {

constexpr Color kNight{8, 10, 32, 255};

// Columns of a drawn frame: a pixel of white text, or of the cyan leader of the shooting control.
bool isWhiteInk(const unsigned char* p) { return p[0] > 170 && p[1] > 170 && p[2] > 170; }
bool isShootLeader(const unsigned char* p) { return p[0] < 100 && p[1] > 150 && p[2] > 150; }

// In the rows of the bottom-left name on the drawn keyboard page: the gap, in screen units, from the
// name's last inked column to the first column of the mouse's leader after it; -1 without a leader.
float drawnGapBeforeTheLeader(const GameScreen& screen, const Rect& inner) {
    const std::vector<unsigned char> pixels = screen.gl.readPixels();
    const float scale = gVirtualScale;
    const int top = int((inner.y + 296.0f + 4.0f) * scale);
    const int bottom = int((inner.y + 296.0f + 20.0f) * scale);
    const int left = int((inner.x + 24.0f) * scale);
    const int right = int((inner.x + 320.0f) * scale);
    const auto at = [&](int x, int y) {
        return &pixels[(std::size_t(y) * std::size_t(screen.gl.width) + std::size_t(x)) * 4];
    };
    int leader = -1;
    for (int x = left; x < right && leader < 0; ++x) {
        for (int y = top; y <= bottom; ++y) {
            if (isShootLeader(at(x, y))) {
                leader = x;
                break;
            }
        }
    }
    if (leader < 0) {
        return -1.0f;
    }
    int ink = left;
    for (int x = left; x < leader; ++x) {
        for (int y = top; y <= bottom; ++y) {
            if (isWhiteInk(at(x, y))) {
                ink = x;
            }
        }
    }
    return float(leader - ink - 1) / scale;
}

} // namespace

// What the player sees: on the keyboard page, at both window sizes, the shooting control's name
// ends clear of the mouse's leader in every language.
TEST(TextRooms, TheShootNameEndsClearOfTheMouseLeaderAsDrawn) {
    const StringTable* const previous = gStrings;
    for (const Vec2 window : {Vec2{1280.0f, 720.0f}, Vec2{1920.0f, 1080.0f}}) {
        const std::string size = std::to_string(int(window.x)) + "x" + std::to_string(int(window.y));
        SCOPED_TRACE(size);
        GameScreen screen(int(window.x), int(window.y));
        ASSERT_TRUE(screen.ok()) << "needs the generated gfx pack and a display";
        AppMenus menus;
        computeVirtualResolution(screen.gl.width, screen.gl.height);
        ASSERT_EQ(gVirtualWidth, 1280);
        gMainMenuStack->pushHowToPlay();
        gMainMenuStack->update(1.0f, MenuInput());
        Menu* page = gMainMenuStack->top();
        for (const LocaleEntry& locale : gLocales) {
            useLanguage(locale);
            screen.gl.beginFrame();
            screen.renderer.pushTransform();
            screen.renderer.scale(gVirtualScale, gVirtualScale);
            // A dark night behind, as the menus' backdrop is under the frame.
            const float w = float(gVirtualWidth);
            const float h = float(gVirtualHeight);
            screen.renderer.addTriangle(kNight, 0.0f, 0.0f, w, 0.0f, w, h);
            screen.renderer.addTriangle(kNight, 0.0f, 0.0f, w, h, 0.0f, h);
            page->draw(screen.renderer, nullptr);
            screen.renderer.popTransform();
            screen.renderer.flush();
            if (locale.code == "pt_BR") {
                EXPECT_TRUE(screen.saveScreenshot("how_to_play_keyboard_pt_BR_" + size + ".png"));
            }
            const float gap = drawnGapBeforeTheLeader(screen, page->frameRect().inner);
            EXPECT_GE(gap, kLineClearance * 0.5f) << locale.code << ": \"" << getString(StrKeysShoot) << "\"";
        }
    }
    gStrings = previous;
    gThousandsSeparator = previous != nullptr ? (*previous)[StrThousandsSeparator] : ",";
    computeVirtualResolution(1280, 720);
}
