// List menus: keyboard and controller navigation with wrap-around, choices, activation and back,
// mouse hover and clicks on real font metrics, sizes, drawing, and screenshots of a transition.
#include "app/list_menu.h"

#include "app/app_state.h"
#include "engine/renderer.h"
#include "engine/sound.h"
#include "game/palette.h"
#include "game/sound_cues.h"
#include "menu_test_support.h"
#include "support/openal_test_context.h"
#include "text/ui_text.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the callback saw, one record per call.
struct CallbackCall {
    // The stack the handler was given; the choice cases compare it with the address of their own
    // MenuStack.
    MenuStack* stack;
    // Left null by popAtOnce, because the pop that follows can destroy the menu.
    ListMenu* menu;
    std::string id;
    int option;
};
// A global log because callbacks are plain function pointers and cannot capture a local; SetUp
// clears it and so does each looped case, so no record leaks from one case into the next.
std::vector<CallbackCall> gCalls;

// Copies id and option at the moment of the call, so a record keeps the option the entry had then;
// for a choice that is already the new option.
void recordCall(MenuStack* stack, ListMenu* menu, MenuEntry* entry) {
    gCalls.push_back({stack, menu, entry->id, entry->option});
}

// A handler that leaves its menu the way "back" and "continue" do, but at once.
void popAtOnce(MenuStack* stack, ListMenu*, MenuEntry* entry) {
    // Records before popping: after pop(false) the entry and its menu may be gone, so nothing of
    // them is read later.
    gCalls.push_back({stack, nullptr, entry->id, entry->option});
    // Pops without animation, so the list menu leaves the stack inside its own update.
    stack->pop(false);
}

// Like the window-mode choice of the options: a change of "volume" moves the highlight to "quit".
void recordAndHighlightQuit(MenuStack* stack, ListMenu* menu, MenuEntry* entry) {
    // Recorded before the highlight moves, so the log holds the entry that was changed, not the
    // one highlighted afterwards.
    recordCall(stack, menu, entry);
    if (entry->id == "volume") {
        // In mouseEntries "quit" is index 4; findEntryIndex gives -1 for an id it does not find.
        menu->selected = menu->findEntryIndex("quit");
    }
}

// The ids in call order, so a test can compare the whole sequence, empty list included, in one
// check.
std::vector<std::string> callIds() {
    std::vector<std::string> ids;
    for (const CallbackCall& call : gCalls) {
        ids.push_back(call.id);
    }
    return ids;
}

// Sets only the four directions; select, back, clicks and cursor keep MenuInput's defaults.
MenuInput keys(bool up, bool down, bool left = false, bool right = false) {
    MenuInput input;
    input.up = up;
    input.down = down;
    input.left = left;
    input.right = right;
    return input;
}

// 0 text, 1 button, 2 spacer, 3 hidden button, 4 choice, 5 button, 6 text.
std::vector<MenuEntry> navigationEntries() {
    // A button that exists but is hidden; navigation must step over it as it does over the spacer.
    MenuEntry hidden = makeButtonEntry("b", "Hidden", 3);
    hidden.hidden = true;
    // Only indices 1, 4 and 5 can be selected: the heading, the spacer, the hidden button and the
    // footer cannot.
    return {makeTextEntry("", "Heading", 3, false),
            makeButtonEntry("a", "First", 3),
            gMenuSpacer,
            hidden,
            makeChoiceEntry("c", "Volume", 3, {"x", "y", "z"}),
            makeButtonEntry("d", "Last", 3),
            makeTextEntry("", "Footer", 3, true)};
}

// Allocated with new because every caller hands it to a MenuStack and never deletes it itself.
ListMenu* makeMenu(const std::vector<MenuEntry>& entries) {
    ListMenu* menu = new ListMenu("list_menu", "List", entries);
    // Records every call, so a test can check which entry was acted on and with which option.
    menu->callback = recordCall;
    return menu;
}

class ListMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Restores the shared screen state the menus measure against, so no test inherits
        // another's setup.
        resetMenuTestScreen();
        // Empties the call log so each test starts with no recorded calls.
        gCalls.clear();
    }
};

// ---------------------------------------------------------------------------------------------
// Without fonts: navigation, choices, activation and back

TEST_F(ListMenuTest, EntryBuildersAndTheSpacer) {
    // Two options, so the option index can only be 0 or 1.
    const MenuEntry choice = makeChoiceEntry("c", "Label", 3, {"1", "2"});
    EXPECT_EQ(choice.kind, MenuEntryChoice);
    // A new choice starts on its first option.
    EXPECT_EQ(choice.option, 0);
    EXPECT_EQ(choice.options.size(), 2u);
    const MenuEntry text = makeTextEntry("t", "Line", 2, true);
    EXPECT_EQ(text.kind, MenuEntryText);
    EXPECT_TRUE(text.thin);
    EXPECT_EQ(gMenuSpacer.kind, MenuEntrySpacer);
    // The shared spacer is 4 high with text size 1 and no id, so it can never be found by id.
    EXPECT_FLOAT_EQ(gMenuSpacer.height, 4.0f);
    EXPECT_EQ(gMenuSpacer.textSize, 1);
    EXPECT_TRUE(gMenuSpacer.id.empty());

    ListMenu menu("m", "Title", navigationEntries());
    EXPECT_EQ(menu.kind(), 1);
    EXPECT_EQ(menu.title, "Title");
    // The constructor leaves the highlight on index 0 even though entry 0 is a text line that
    // navigation would skip.
    EXPECT_EQ(menu.selected, 0);
    EXPECT_EQ(menu.callback, nullptr);
    // The index counts every entry, spacer and hidden button included, so "c" is 4; findEntry
    // points into the menu's own entries vector.
    EXPECT_EQ(menu.findEntryIndex("c"), 4);
    EXPECT_EQ(menu.findEntry("c"), &menu.entries[4]);
    // A missing id yields -1 from the index search and nullptr from the pointer search.
    EXPECT_EQ(menu.findEntryIndex("none"), -1);
    EXPECT_EQ(menu.findEntry("none"), nullptr);
}

TEST_F(ListMenuTest, UpAndDownWrapAroundAndSkipWhatCannotBeSelected) {
    // start and expected are entry indices into navigationEntries; only 1, 4 and 5 are stops.
    struct Case {
        const char* name;
        int start;
        bool up;
        bool down;
        int expected;
    };
    // Trace "from the heading up": from 0 the search wraps past 6 (footer text) to 5; "down wins
    // over up": from 1, down skips 2 and 3 and lands on 4.
    const Case cases[] = {
        {"from the heading down", 0, false, true, 1},
        {"from the heading up, past the footer", 0, true, false, 5},
        {"down past the spacer and the hidden entry", 1, false, true, 4},
        {"up past the hidden entry and the spacer", 4, true, false, 1},
        {"down from the last wraps to the first", 5, false, true, 1},
        {"up from the first wraps to the last", 1, true, false, 5},
        {"down wins over up", 1, true, true, 4},
        {"no direction", 5, false, false, 5},
    };
    for (const Case& c : cases) {
        // A fresh menu per case, so no earlier move carries over.
        ListMenu menu("m", "", navigationEntries());
        menu.selected = c.start;
        // Called on the menu directly with no stack; one step of 1/60 s is enough for a move.
        menu.update(1.0f / 60.0f, keys(c.up, c.down));
        EXPECT_EQ(menu.selected, c.expected) << c.name;
    }
}

TEST_F(ListMenuTest, LeftAndRightCycleAChoiceAndCallTheCallbackEachTime) {
    struct Case {
        const char* name;
        int selected;
        int option;
        bool left;
        bool right;
        int expectedOption;
        int calls;
    };
    // Options are x, y, z: right from 2 wraps to (2 + 1) mod 3 = 0, left from 0 wraps to 2, and
    // with both pressed right moves 1 to 2.
    const Case cases[] = {
        {"right", 4, 0, false, true, 1, 1},
        {"right wraps to the first", 4, 2, false, true, 0, 1},
        {"left wraps to the last", 4, 0, true, false, 2, 1},
        {"right wins over left", 4, 1, true, true, 2, 1},
        {"a button ignores left", 1, 0, true, false, 0, 0},
        {"a button ignores right", 5, 0, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        gCalls.clear();
        // Each case needs a new menu because the stack below takes it over.
        ListMenu* menu = makeMenu(navigationEntries());
        MenuStack stack(menu);
        menu->selected = c.selected;
        // The choice's option is set even when a button is highlighted, so the button cases prove
        // left and right leave it alone.
        menu->entries[4].option = c.option;
        // Goes through the stack, so the callback receives that stack's address, which the checks
        // below compare.
        stack.update(1.0f / 60.0f, keys(false, false, c.left, c.right));
        EXPECT_EQ(menu->entries[4].option, c.expectedOption) << c.name;
        // ASSERT, because gCalls[0] below may only be read when a call was expected and made.
        ASSERT_EQ(int(gCalls.size()), c.calls) << c.name;
        if (c.calls > 0) {
            EXPECT_EQ(gCalls[0].id, "c") << c.name;
            // The logged option equals the new one, so the option is changed before the callback
            // runs.
            EXPECT_EQ(gCalls[0].option, c.expectedOption) << c.name << ": called after the change";
            EXPECT_EQ(gCalls[0].stack, &stack) << c.name;
            EXPECT_EQ(gCalls[0].menu, menu) << c.name;
        }
    }
}

TEST_F(ListMenuTest, SelectActivatesButtonsAndBackActivatesTheCancelEntry) {
    struct Case {
        const char* name;
        int selected;
        bool select;
        bool back;
        const char* cancelId;
        std::vector<std::string> calls;
    };
    // Select only activates buttons; back activates the entry named by cancelId; with both set
    // select wins, and select on a choice swallows back as well, so nothing is called.
    const Case cases[] = {
        {"select on a button", 1, true, false, "", {"a"}},
        {"select on a choice does not activate it", 4, true, false, "", {}},
        {"select on a text line", 0, true, false, "", {}},
        {"back activates the cancel entry", 1, false, true, "d", {"d"}},
        {"back without a cancel id does nothing", 1, false, true, "", {}},
        {"back naming no entry does nothing", 1, false, true, "gone", {}},
        {"select and back: only the activation", 1, true, true, "d", {"a"}},
        {"select on a choice swallows back", 4, true, true, "d", {}},
    };
    for (const Case& c : cases) {
        gCalls.clear();
        ListMenu menu("m", "", navigationEntries());
        menu.callback = recordCall;
        menu.selected = c.selected;
        // An empty cancelId or one that names no entry makes back do nothing.
        menu.cancelId = c.cancelId;
        MenuInput input;
        input.select = c.select;
        input.back = c.back;
        // Direct update with no stack, so the callback's stack argument is not checked here.
        menu.update(1.0f / 60.0f, input);
        EXPECT_EQ(callIds(), c.calls) << c.name;
    }
    // No callback set: select on a button and back with a valid cancelId must both do nothing and
    // must not fail.
    ListMenu silent("m", "", navigationEntries());
    silent.selected = 1;
    silent.cancelId = "d";
    MenuInput input;
    input.select = true;
    silent.update(1.0f / 60.0f, input);
    // The second step turns back on and select off, so the cancel path runs without the activation
    // winning.
    input.back = true;
    input.select = false;
    silent.update(1.0f / 60.0f, input);
    EXPECT_TRUE(gCalls.empty()) << "no callback, nothing happens";
}

// A handler may delete the menu it was called from; the list must not touch itself afterwards.
TEST_F(ListMenuTest, ACallbackMayDeleteItsMenu) {
    struct Case {
        const char* name;
        bool select;
        bool back;
    };
    // One case per way the list calls its handler: activation by select, and back through
    // cancelId.
    const Case cases[] = {{"activation", true, false}, {"back", false, true}};
    for (const Case& c : cases) {
        gCalls.clear();
        // A root menu under the list, so popping the list leaves exactly one menu and the stack is
        // never empty.
        MenuStack stack(new ProbeMenu("root"));
        ListMenu* menu = new ListMenu("m", "", navigationEntries());
        menu->callback = popAtOnce;
        menu->selected = 1;
        menu->cancelId = "d";
        // Pushed without animation, so the list is the top menu on the very next update.
        stack.push(menu, false);
        MenuInput input;
        input.select = c.select;
        input.back = c.back;
        stack.update(1.0f / 60.0f, input);
        // Only the root is left: the pop happened inside the handler.
        EXPECT_EQ(stack.menus.size(), 1u) << c.name;
        // Exactly one call: once the handler has run, the list does nothing more with the deleted
        // menu.
        EXPECT_EQ(gCalls.size(), 1u) << c.name;
    }
}

TEST_F(ListMenuTest, HiddenEntriesTakeNoHeightButKeepTheirGap) {
    // Hidden, so its size is 0 by 0 but it still occupies a slot between the spacers.
    MenuEntry hidden = makeButtonEntry("h", "Hidden", 3);
    hidden.hidden = true;
    // A spacer 20 high whose width of 30 becomes the widest entry.
    MenuEntry wide = makeSpacerEntry(20.0f);
    wide.width = 30.0f;
    ListMenu menu("m", "", {makeSpacerEntry(10.0f), hidden, wide});
    // The first spacer has no width set and still measures 8 wide.
    EXPECT_FLOAT_EQ(menu.entrySize(0).x, 8.0f) << "a spacer is at least 8 wide";
    EXPECT_FLOAT_EQ(menu.entrySize(1).x, 0.0f);
    EXPECT_FLOAT_EQ(menu.entrySize(1).y, 0.0f);
    const Vec2 size = menu.contentSize();
    // The widest entry, 30, plus 50 for the content width.
    EXPECT_FLOAT_EQ(size.x, 30.0f + 50.0f);
    // Entry heights 10 + 0 + 20, plus 20, plus two gaps of 8 between three entries: the hidden
    // entry keeps its gap, 66 in all.
    EXPECT_FLOAT_EQ(size.y, 20.0f + 10.0f + 0.0f + 20.0f + 2 * 8.0f);
    // The first entry's top sits 10 below the frame's inner top.
    const float first = menu.entryTop(0);
    EXPECT_FLOAT_EQ(menu.frameRect().inner.y + 10.0f, first);
    // Entry 2 starts below the first spacer (10), its gap (8), the hidden entry (0) and the hidden
    // entry's gap (8): first + 26.
    EXPECT_FLOAT_EQ(menu.entryTop(2), first + 10.0f + 8.0f + 0.0f + 8.0f);
}

TEST_F(ListMenuTest, AChangedSelectionPlaysTheHoverCueOnce) {
    // The hover cue needs a working audio context; every count below is read from gVoices.
    OpenAlTestContext audio;
    ASSERT_TRUE(audio.ok());
    gCueTable.clear();
    // A one-layer cue that plays the sound "UI_Hover", so each hover adds one voice.
    gCueTable["menu_hover"] = {CueLayer{{"UI_Hover"}, {}, {}, {}}};
    // A default Sound registered under the name the cue plays.
    gCueSounds["UI_Hover"] = Sound();
    ListMenu menu("m", "", navigationEntries());
    // Starts on the first button, so "down" has a real move to make.
    menu.selected = 1;
    struct Step {
        const char* name;
        MenuInput input;
        std::size_t voices;
    };
    // voices is the running total: down 1 to 4 plays once, no input adds nothing, right on the
    // choice changes its option but not the highlight, and up 4 to 1 plays the second.
    const Step steps[] = {
        {"down moves and plays", keys(false, true), 1},
        {"nothing pressed", MenuInput(), 1},
        {"a choice change is no hover", keys(false, false, false, true), 1},
        {"up moves and plays", keys(true, false), 2},
    };
    for (const Step& step : steps) {
        menu.update(1.0f / 60.0f, step.input);
        EXPECT_EQ(gVoices.size(), step.voices) << step.name;
    }
    // The cue tables are global; they are cleared so later tests do not find this cue.
    gCueTable.clear();
    gCueSounds.clear();
}

// ---------------------------------------------------------------------------------------------
// With the UI fonts: sizes, mouse hit-testing, drawing

class ListMenuOnScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ASSERT in SetUp ends the test before the body runs when there is no screen or no fonts.
        ASSERT_TRUE(screen.ok()) << "needs a display (run under Xvfb) and the DejaVu fonts";
        gCalls.clear();
        // Resets the clock the drawing uses, so the arrow positions checked later are those at
        // time 0.
        gElapsedTime = 0.0f;
    }

    // 0 button, 1 spacer, 2 choice, 3 text, 4 button.
    static std::vector<MenuEntry> mouseEntries() {
        // Index 0 button, 1 spacer, 2 choice with three options, 3 thin text line, 4 button; rows
        // 0, 2 and 4 can be selected.
        return {makeButtonEntry("play", "Play", 3), gMenuSpacer,
                makeChoiceEntry("volume", "Volume", 3, {"0%", "50%", "100%"}),
                makeTextEntry("", "A line of text", 3, true), makeButtonEntry("quit", "Quit", 3)};
    }

    // The middle of entry i's row.
    static Vec2 rowCentre(const ListMenu& menu, int i) {
        // The x is the middle of the frame's inner width, not of the label, since a row spans the
        // whole inner width.
        const Rect inner = menu.frameRect().inner;
        return {inner.x + inner.w / 2.0f, menu.entryTop(i) + menu.entrySize(i).y / 2.0f};
    }

    // The input's click pressed at one place and released at another.
    static void clickFromTo(MenuInput& input, Vec2 press, Vec2 release) {
        // Sets only the two places; the caller chooses leftClick or rightClick.
        input.clickPressPlace = press;
        input.clickReleasePlace = release;
    }

    // Shared by every test of this fixture; ok() says whether a display and the fonts were found.
    UiFontScreen screen;
};

TEST_F(ListMenuOnScreenTest, EntrySizesComeFromTheFonts) {
    MenuEntry thinChoice = makeChoiceEntry("c", "Volume", 3, {"0%", "100%"});
    thinChoice.thin = true;
    MenuEntry thinButton = makeButtonEntry("b", "Volume", 3);
    thinButton.thin = true;
    ListMenu menu("m", "", {makeChoiceEntry("c", "Volume", 3, {"0%", "100%"}), thinChoice, thinButton});
    // All three widths are measured at text size 3, as the entries use.
    const float regularLabel = measureText("Volume", UiFontRegular, 3.0f);
    const float thinLabel = measureText("Volume", UiFontThin, 3.0f);
    // Options measure in the thin font; the widest of "0%" and "100%" sets the choice's width.
    const float widestOption = measureText("100%", UiFontThin, 3.0f);
    ASSERT_GT(regularLabel, 0.0f);
    ASSERT_NE(regularLabel, thinLabel);
    // Choice width: label + 32 + widest option; the label font follows the thin flag.
    EXPECT_FLOAT_EQ(menu.entrySize(0).x, regularLabel + 32.0f + widestOption);
    EXPECT_FLOAT_EQ(menu.entrySize(1).x, thinLabel + 32.0f + widestOption) << "a thin choice label";
    // A button measures in the regular font even when thin is set.
    EXPECT_FLOAT_EQ(menu.entrySize(2).x, regularLabel) << "buttons measure in the regular font";
    // A loose range only, because the height comes from the font's metrics.
    EXPECT_GT(menu.entrySize(0).y, 30.0f);
    EXPECT_LT(menu.entrySize(0).y, 60.0f);
    // The thin flag changes a choice's width but not its height.
    EXPECT_FLOAT_EQ(menu.entrySize(0).y, menu.entrySize(1).y);

    // A label of 200 W's would be far wider than the clamp.
    ListMenu wide("m", "", {makeButtonEntry("w", std::string(200, 'W'), 3)});
    EXPECT_FLOAT_EQ(wide.contentSize().x, 640.0f) << "never wider than 640";
}

TEST_F(ListMenuOnScreenTest, TheMouseHitsSelectableRowsEdgesIncluded) {
    ListMenu menu("m", "", mouseEntries());
    // Hit-testing uses the frame's inner rectangle, the same one rowCentre uses.
    const Rect inner = menu.frameRect().inner;
    const float top0 = menu.entryTop(0);
    const float bottom0 = top0 + menu.entrySize(0).y;
    struct Case {
        const char* name;
        Vec2 point;
        int expected;
    };
    // Both edges of a row count as on it; a point half a unit beyond any edge, the gap under a
    // row, the spacer and the text line all give -1.
    const Case cases[] = {
        {"top-left corner of the first row", {inner.x, top0}, 0},
        {"bottom-right corner of the first row", {inner.x + inner.w, bottom0}, 0},
        {"left of the rows", {inner.x - 0.5f, top0 + 5.0f}, -1},
        {"right of the rows", {inner.x + inner.w + 0.5f, top0 + 5.0f}, -1},
        {"in the gap below the first row", {inner.x + 5.0f, bottom0 + 4.0f}, -1},
        {"on the spacer", {inner.x + 5.0f, menu.entryTop(1) + 2.0f}, -1},
        {"on the choice", rowCentre(menu, 2), 2},
        {"on the text line", rowCentre(menu, 3), -1},
        {"on the last button", rowCentre(menu, 4), 4},
        {"above the list", {inner.x + 5.0f, top0 - 0.5f}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(menu.entryAt(c.point), c.expected) << c.name;
    }
}

TEST_F(ListMenuOnScreenTest, HoverSelectsWhenTheMouseMovesAndAClickActsOnItsOwnRow) {
    OpenAlTestContext audio;
    ASSERT_TRUE(audio.ok());
    gCueTable.clear();
    gCueTable["menu_hover"] = {CueLayer{{"UI_Hover"}, {}, {}, {}}};
    gCueSounds["UI_Hover"] = Sound();
    ListMenu* menu = makeMenu(mouseEntries());
    MenuStack stack(menu);
    // Quit's row centre, used both to move the cursor and as the click's press and release place.
    const Vec2 overQuit = rowCentre(*menu, 4);
    MenuInput input;
    // The cursor rests over Volume from the first update on.
    input.cursor = rowCentre(*menu, 2);
    stack.update(1.0f / 60.0f, input);
    // A second update at the same place: still no move, so no hover.
    stack.update(1.0f / 60.0f, input);
    EXPECT_EQ(menu->selected, 0) << "a new menu takes the cursor resting over Volume for no move";
    EXPECT_TRUE(gVoices.empty());
    input.cursor = overQuit;
    // The first real move selects Quit and plays the hover cue.
    stack.update(1.0f / 60.0f, input);
    EXPECT_EQ(menu->selected, 4) << "the mouse moved onto Quit";
    EXPECT_EQ(gVoices.size(), 1u);
    // Same place again: no new move, so no second cue.
    stack.update(1.0f / 60.0f, input);
    EXPECT_EQ(gVoices.size(), 1u) << "played once";

    // Keyboard and mouse together: the keyboard move wins and the cursor, not having moved, keeps
    // no hold on the highlight.
    input.down = true;  // the mouse stays over Quit
    stack.update(1.0f / 60.0f, input);
    EXPECT_EQ(menu->selected, 0) << "down wraps to Play; the resting mouse does not pull it back";
    EXPECT_EQ(gVoices.size(), 2u);

    input.down = false;
    input.leftClick = true;
    // Pressed and released over Quit while Play is highlighted, so the click must act on Quit and
    // move the highlight there.
    clickFromTo(input, overQuit, overQuit);
    stack.update(1.0f / 60.0f, input);
    EXPECT_EQ(callIds(), (std::vector<std::string>{"quit"})) << "the entry under the mouse, not the highlighted one";
    EXPECT_EQ(menu->selected, 4);
    gCueTable.clear();
    gCueSounds.clear();
}

TEST_F(ListMenuOnScreenTest, ClicksOutsideTheRowsDoNothingWhileSelectStillWorks) {
    ListMenu* menu = makeMenu(mouseEntries());
    MenuStack stack(menu);
    menu->selected = 4;
    MenuInput input;
    // A corner far from every row; no click places are set, so the clicks below hit no row.
    input.cursor = {5.0f, 5.0f};
    input.leftClick = true;
    stack.update(1.0f / 60.0f, input);
    input.leftClick = false;
    input.rightClick = true;
    stack.update(1.0f / 60.0f, input);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(menu->selected, 4);
    input.rightClick = false;
    // Select still acts on the highlighted Quit, so the failed clicks left the menu usable.
    input.select = true;
    stack.update(1.0f / 60.0f, input);
    EXPECT_EQ(callIds(), (std::vector<std::string>{"quit"}));
}

// A click acts on the row it was pressed and released on, wherever the highlight and the cursor are:
// a left click presses a button, a left or right click cycles a choice forward or back. A click
// dragged to another row, made outside the rows or on a text line, and a right click on a button do
// nothing.
TEST_F(ListMenuOnScreenTest, AClickActsOnTheRowItWasPressedAndReleasedOn) {
    // The same -1 that entryAt returns for a point on no row.
    constexpr int kOutside = -1;
    struct Case {
        const char* name;
        int highlight;
        bool right;
        int pressRow;
        int releaseRow;
        std::vector<std::string> calls;
        int selected;
        int option;   // of the choice
    };
    // Trace "right click on the choice": option 0 cycles back to 2 and the highlight moves to row
    // 2; "right click on a button" changes nothing, so the highlight stays 0.
    const Case cases[] = {
        {"left click on a button below the highlight", 0, false, 4, 4, {"quit"}, 4, 0},
        {"left click on the highlighted button", 4, false, 4, 4, {"quit"}, 4, 0},
        {"left click on the choice", 0, false, 2, 2, {"volume"}, 2, 1},
        {"right click on the choice", 4, true, 2, 2, {"volume"}, 2, 2},
        {"right click on a button", 0, true, 4, 4, {}, 0, 0},
        {"pressed on one row, released on another", 0, false, 0, 4, {}, 0, 0},
        {"pressed on the choice, released on a button", 4, false, 2, 0, {}, 4, 0},
        {"pressed on a row, released outside the rows", 0, false, 4, kOutside, {}, 0, 0},
        {"pressed outside the rows, released on a row", 0, false, kOutside, 4, {}, 0, 0},
        {"on a text line", 0, false, 3, 3, {}, 0, 0},
        {"outside every row", 4, false, kOutside, kOutside, {}, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gCalls.clear();
        ListMenu* menu = makeMenu(mouseEntries());
        MenuStack stack(menu);
        menu->selected = c.highlight;
        const Rect inner = menu->frameRect().inner;
        // Pressed mid-row, let go near the row's left end: anywhere on the row is the row.
        const auto press = [&](int row) { return row == kOutside ? Vec2{5.0f, 5.0f} : rowCentre(*menu, row); };
        // Release points off the rows go to (5, 700), below the list; on a row they sit 2 right of
        // its left edge, which still counts as the row.
        const auto release = [&](int row) {
            return row == kOutside ? Vec2{5.0f, 700.0f} : Vec2{inner.x + 2.0f, rowCentre(*menu, row).y};
        };
        MenuInput input;
        // First update with the cursor away from the rows, so the click step below is no move and
        // cannot select a row by hover.
        input.cursor = {640.0f, 5.0f};   // resting off the rows, wherever the click was made
        stack.update(1.0f / 60.0f, input);
        input.leftClick = !c.right;
        input.rightClick = c.right;
        clickFromTo(input, press(c.pressRow), release(c.releaseRow));
        // One update with both places set: the click acts on the row only when press and release
        // land on the same selectable row.
        stack.update(1.0f / 60.0f, input);
        EXPECT_EQ(callIds(), c.calls);
        EXPECT_EQ(menu->selected, c.selected);
        // Entry 2 is the choice; its option shows whether a click cycled it.
        EXPECT_EQ(menu->entries[2].option, c.option);
    }
}

TEST_F(ListMenuOnScreenTest, ClicksOnAChoiceCycleItForwardAndBack) {
    ListMenu* menu = makeMenu(mouseEntries());
    MenuStack stack(menu);
    struct Click {
        const char* name;
        bool left;
        bool right;
        int option;
    };
    // From option 0 of three: left gives 1, 2, then wraps to 0; right from 0 wraps back to 2; with
    // both set right wins, 2 back to 1.
    const Click clicks[] = {
        {"left click: forward", true, false, 1},
        {"left click again", true, false, 2},
        {"left click wraps", true, false, 0},
        {"right click: backward, wrapping", false, true, 2},
        {"both: right wins", true, true, 1},
    };
    MenuInput input;
    // The first update records the starting cursor, so the move below counts as a hover.
    stack.update(1.0f / 60.0f, input);
    input.cursor = rowCentre(*menu, 2);   // moved onto the choice
    // Press and release both on the choice; the places stay set for every click in the loop.
    clickFromTo(input, input.cursor, input.cursor);
    for (const Click& click : clicks) {
        gCalls.clear();
        input.leftClick = click.left;
        input.rightClick = click.right;
        // The first click's update also carries the hover onto the choice; each later one only
        // clicks.
        stack.update(1.0f / 60.0f, input);
        EXPECT_EQ(menu->selected, 2) << click.name;
        EXPECT_EQ(menu->entries[2].option, click.option) << click.name;
        // One call per click: a click on a choice cycles it and never also activates it.
        ASSERT_EQ(gCalls.size(), 1u) << click.name << ": the change only, no activation";
        EXPECT_EQ(gCalls[0].option, click.option) << click.name;
    }
}

// A menu covered by other screens (a game, or menus pushed over it) sees none of the pointer's moves
// made meanwhile: back on top it keeps its row until the pointer moves while it is up, as a new
// menu does. Else the crosshair aimed through a game would pick the row under it, "Exit" say.
TEST_F(ListMenuOnScreenTest, AMenuBackOnTopTakesNoMoveMadeWhileItWasCovered) {
    struct Case {
        const char* name;
        // Plain function pointers; the captureless lambdas below convert to them.
        void (*cover)(MenuStack& stack);
        void (*uncover)(MenuStack& stack);
    };
    const Case cases[] = {
        {"a menu pushed over it and popped at once", [](MenuStack& stack) { stack.push(new Menu("cover"), true); },
         [](MenuStack& stack) { stack.pop(false); }},
        {"a menu pushed over it and popped with its animation",
         [](MenuStack& stack) { stack.push(new Menu("cover"), true); }, [](MenuStack& stack) { stack.pop(true); }},
        {"a game played over it, left by popping back to it",
         [](MenuStack& stack) { stack.push(new GamePlaceholderMenu(), true); },
         [](MenuStack& stack) { stack.popTo("list_menu", false); }},
        {"two menus over it, popped back to it with an animation",
         [](MenuStack& stack) {
             stack.push(new Menu("cover"), true);
             stack.push(new Menu("cover_2"), true);
         },
         [](MenuStack& stack) { stack.popTo("list_menu", true); }},
    };
    constexpr float kStep = 1.0f / 60.0f;
    // 60 steps of 1/60 s is one second per phase.
    constexpr int kTransitionSteps = 60;   // longer than any transition
    for (const Case& c : cases) {
        ListMenu* menu = makeMenu(mouseEntries());
        MenuStack stack(menu);
        MenuInput input;
        // A new menu takes the resting cursor as no move, so the highlight stays on row 0, as the
        // ASSERT checks.
        input.cursor = rowCentre(*menu, 0);
        stack.update(kStep, input);
        ASSERT_EQ(menu->selected, 0) << c.name;

        c.cover(stack);
        // The cursor moves while other screens are on top; the list menu must not count this move
        // later.
        input.cursor = rowCentre(*menu, 4);   // aimed over Quit while the menu is covered
        for (int i = 0; i < kTransitionSteps; ++i) {
            stack.update(kStep, input);
        }
        c.uncover(stack);
        for (int i = 0; i < kTransitionSteps; ++i) {
            stack.update(kStep, input);
        }
        // After uncovering, the list menu is on top again, so what follows tests its own reading
        // of the cursor.
        ASSERT_EQ(stack.top(), menu) << c.name;
        EXPECT_EQ(menu->selected, 0) << c.name << ": the cursor resting over Quit moved under other screens";

        // A move made while the menu is up counts as a hover even after the covered time.
        input.cursor = rowCentre(*menu, 2);   // moved while the menu is up
        stack.update(kStep, input);
        EXPECT_EQ(menu->selected, 2) << c.name << ": a move made on the menu is a hover";
        // Hovering never calls the callback.
        EXPECT_TRUE(gCalls.empty()) << c.name;
    }
}

// The input of one step acts on the entry highlighted when it came: the button that the choice's
// callback highlights is pressed only by a later input.
TEST_F(ListMenuOnScreenTest, AChoiceThatHighlightsAButtonDoesNotPressIt) {
    struct Case {
        const char* name;
        bool leftClick;
        bool select;
        bool right;
    };
    // Every case changes the choice once in a step that also asks for something that could press
    // the newly highlighted Quit.
    const Case cases[] = {
        {"left click on the choice", true, false, false},
        {"left click and select together", true, true, false},
        {"right and select in one step", false, true, true},
    };
    for (const Case& c : cases) {
        gCalls.clear();
        ListMenu* menu = makeMenu(mouseEntries());
        // Replaces the callback makeMenu set, so changing Volume moves the highlight to Quit.
        menu->callback = recordAndHighlightQuit;
        MenuStack stack(menu);
        MenuInput input;
        // The first update records the default cursor; the next one moves onto the choice and
        // selects it by hover.
        stack.update(1.0f / 60.0f, input);
        input.cursor = rowCentre(*menu, 2);   // moved onto the choice
        stack.update(1.0f / 60.0f, input);
        ASSERT_EQ(menu->selected, 2) << c.name;
        input.leftClick = c.leftClick;
        clickFromTo(input, input.cursor, input.cursor);
        input.select = c.select;
        input.right = c.right;
        // The click or the right key cycles Volume from 0 to 1 and the callback then highlights
        // Quit; the select in the same step must not press it.
        stack.update(1.0f / 60.0f, input);
        EXPECT_EQ(callIds(), (std::vector<std::string>{"volume"})) << c.name << ": the change only";
        EXPECT_EQ(menu->entries[2].option, 1) << c.name;
        // The cursor did not move, so no hover pulls the highlight back to the choice.
        EXPECT_EQ(menu->selected, 4) << c.name << ": the callback's highlight stays";

        // A fresh input with the cursor left where it was, so this step is no move and the
        // highlight stays on Quit.
        input = MenuInput();
        input.cursor = rowCentre(*menu, 2);   // at rest
        input.select = true;
        stack.update(1.0f / 60.0f, input);
        // Only this later select presses Quit.
        EXPECT_EQ(callIds(), (std::vector<std::string>{"volume", "quit"})) << c.name << ": the next press";
    }
}

TEST_F(ListMenuOnScreenTest, WrappedTextBecomesTextLines) {
    // One button first, so the wrapped lines must be appended after what is already there.
    std::vector<MenuEntry> entries{makeButtonEntry("first", "First", 3)};
    const std::string text = "Wave 11 Checkpoint Unlocked and a few more words to wrap";
    // Wraps at 200 units in the regular font at size 3, the sizes the checks below measure with.
    appendWrappedText(entries, text, false, 3, 200.0f);
    // The button plus at least three lines.
    ASSERT_GT(entries.size(), 3u);
    std::string joined;
    for (std::size_t i = 1; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].kind, MenuEntryText);
        EXPECT_TRUE(entries[i].id.empty());
        EXPECT_EQ(entries[i].textSize, 3);
        EXPECT_FALSE(entries[i].thin);
        // Each line is measured as drawn: the regular font at size 3.
        EXPECT_LE(measureText(entries[i].label.c_str(), UiFontRegular, 3.0f), 200.0f) << entries[i].label;
        joined += entries[i].label;
    }
    // The lines joined back give the exact text, so wrapping drops and adds no character, spaces
    // included.
    EXPECT_EQ(joined, text);
    std::vector<MenuEntry> thin;
    // A text that fits takes one line, and the thin flag and text size are passed through.
    appendWrappedText(thin, "short", true, 2, 480.0f);
    ASSERT_EQ(thin.size(), 1u);
    EXPECT_TRUE(thin[0].thin);
    EXPECT_EQ(thin[0].textSize, 2);
}

// Every vertex that reaches GL, by colour.
std::vector<Vertex> gDrawn;
// Installed as the flush observer: copies every vertex of each batch, in order, into gDrawn.
void recordDrawn(const BatchSubmit& batch) {
    gDrawn.insert(gDrawn.end(), batch.vertices, batch.vertices + batch.count);
}

// The axis-aligned box of the vertices the predicate accepts; the first match seeds the box, so no
// sentinel values are needed.
Rect boundsOf(const std::vector<Vertex>& vertices, bool (*wanted)(const Vertex&)) {
    bool any = false;
    Rect r;
    float right = 0.0f;
    float bottom = 0.0f;
    for (const Vertex& v : vertices) {
        if (!wanted(v)) {
            continue;
        }
        if (!any) {
            r = {v.x, v.y, 0.0f, 0.0f};
            right = v.x;
            bottom = v.y;
            any = true;
        }
        r.x = std::min(r.x, v.x);
        r.y = std::min(r.y, v.y);
        right = std::max(right, v.x);
        bottom = std::max(bottom, v.y);
    }
    // Width and height follow from the extremes: right and bottom minus the smallest x and y.
    r.w = right - r.x;
    r.h = bottom - r.y;
    return r;
}

// The highlight bar is the only geometry in this colour that the bar checks below rely on.
bool isHighlight(const Vertex& v) {
    return v.colour == kHotPink;
}

// Untextured white: the choice arrows (text is textured from the atlas).
bool isWhiteShape(const Vertex& v, float beyondLeft, float beyondRight) {
    // Only vertices outside the frame's outer x range count, which leaves out the white text drawn
    // inside it.
    return v.colour == Color{255, 255, 255, 255} && (v.x < beyondLeft || v.x > beyondRight);
}

TEST_F(ListMenuOnScreenTest, TheHighlightBarSpansTheBoxAndAChoiceGetsArrows) {
    ListMenu* menu = makeMenu(mouseEntries());
    MenuStack stack(menu);
    // The box is computed once and used both for drawing and for the expected edges.
    const MenuBox box = menu->frameRect();
    struct Case {
        const char* name;
        int selected;
        bool arrows;
    };
    const Case cases[] = {{"button", 0, false}, {"choice", 2, true}};
    for (const Case& c : cases) {
        menu->selected = c.selected;
        gDrawn.clear();
        // Observer set just around this one draw, so only the menu's content is recorded.
        gFlushObserver = recordDrawn;
        screen.gl.beginFrame();
        // Content only, at full alpha, without the stack's frame.
        menu->drawContent(screen.renderer, box, 1.0f);
        // The flush sends the batches through the observer.
        screen.renderer.flush();
        gFlushObserver = nullptr;
        const float top = menu->entryTop(c.selected);
        const float height = menu->entrySize(c.selected).y;
        const Rect bar = boundsOf(gDrawn, isHighlight);
        // The bar spans the whole outer frame, not just the inner area.
        EXPECT_FLOAT_EQ(bar.x, box.outer.x) << c.name;
        EXPECT_FLOAT_EQ(bar.w, box.outer.w) << c.name;
        // It starts 4 above the row's top and is 4 taller than the row, so its bottom is the row's
        // bottom.
        EXPECT_FLOAT_EQ(bar.y, top - 4.0f) << c.name;
        EXPECT_FLOAT_EQ(bar.h, height + 4.0f) << c.name;
        // At time 0 the arrows stand 24 out, radius 14, centred on the bar.
        std::vector<Vertex> left;
        std::vector<Vertex> right;
        // Sorts the white shapes into the left and right arrows by which side of the frame they
        // lie on.
        for (const Vertex& v : gDrawn) {
            if (isWhiteShape(v, box.outer.x, box.outer.x + box.outer.w)) {
                (v.x < box.outer.x ? left : right).push_back(v);
            }
        }
        // Each arrow is 9 vertices; a button gets none.
        EXPECT_EQ(left.size(), c.arrows ? 9u : 0u) << c.name;
        EXPECT_EQ(right.size(), c.arrows ? 9u : 0u) << c.name;
        if (c.arrows) {
            // The bar's vertical centre: top - 4 plus half of height + 4.
            const float centreY = top - 4.0f + (height + 4.0f) / 2.0f;
            // The first vertex of each arrow is its centre and the second its tip, 14 further out.
            EXPECT_NEAR(left[0].x, box.outer.x - 24.0f, 1e-3f) << "left arrow's centre";
            EXPECT_NEAR(left[0].y, centreY, 1e-3f);
            EXPECT_NEAR(left[1].x, box.outer.x - 24.0f - 14.0f, 1e-3f) << "pointing left";
            EXPECT_NEAR(right[0].x, box.outer.x + box.outer.w + 24.0f, 1e-3f);
            EXPECT_NEAR(right[1].x, box.outer.x + box.outer.w + 24.0f + 14.0f, 1e-3f) << "pointing right";
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Screenshots: a list menu pushed over another, mid-transition and at rest

unsigned int pixel(const std::vector<unsigned char>& pixels, int width, int x, int y) {
    // Four bytes per pixel, row by row: for width 10, pixel (2, 1) starts at byte (1 × 10 + 2) × 4
    // = 48.
    const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    // Packs red, green and blue into the low 24 bits and leaves alpha out.
    return unsigned(pixels[i]) | unsigned(pixels[i + 1]) << 8 | unsigned(pixels[i + 2]) << 16;
}

TEST_F(ListMenuOnScreenTest, ScreenshotsOfATransitionAndOfTheMenuAtRest) {
    std::vector<MenuEntry> mainEntries{makeButtonEntry("play", "Play", 3), gMenuSpacer,
                                       makeButtonEntry("options", "Options", 3),
                                       makeButtonEntry("exit", "Exit", 3)};
    // The stack owns the main menu it starts with; the options menu is then pushed over it.
    MenuStack stack(new ListMenu("main_menu", "GLOAMRUSH", mainEntries));
    // A black frame at alpha 89, so the backdrop shows through in the screenshots.
    stack.frameColour = {0, 0, 0, 89};
    std::vector<MenuEntry> optionEntries{
        makeChoiceEntry("sound", "Sound Volume", 3, {"0%", "50%", "80%", "100%"}),
        makeChoiceEntry("window", "Window Mode", 3, {"Window", "Fullscreen (native)"}), gMenuSpacer};
    // Thin wrapped lines at 420 units between two spacers, so the frame must fit several text
    // lines.
    appendWrappedText(optionEntries, "Changes take effect at once and are saved when you leave.", true, 3, 420.0f);
    optionEntries.push_back(gMenuSpacer);
    optionEntries.push_back(makeButtonEntry("back", "Back", 3));
    ListMenu* options = new ListMenu("options_menu", "Options", optionEntries);
    // Option 2 of the sound choice, so the first row is drawn with a non-default value.
    options->entries[0].option = 2;
    // Animated push: the shots below land at points within this transition.
    stack.push(options, true);

    struct Shot {
        const char* file;
        float advance;  // seconds to advance before drawing
    };
    // The advances add up: the shots are taken 0.05, 0.15, 0.35 and 1.35 seconds after the push.
    const Shot shots[] = {
        {"list_menu_fading_out.png", 0.05f},   // old menu half faded, title sliding
        {"list_menu_gliding.png", 0.1f},       // frame gliding to the new size
        {"list_menu_fading_in.png", 0.2f},     // new menu half in
        {"list_menu_at_rest.png", 1.0f},
    };
    std::vector<unsigned char> atRest;
    for (const Shot& shot : shots) {
        // Input is empty, so only time moves the transition.
        stack.update(shot.advance, MenuInput());
        screen.gl.beginFrame();
        // A clear colour the frame and text stand out against.
        glClearColor(0.16f, 0.22f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Keep the window opaque as on screen, so the PNG shows the blended colours.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        stack.draw(screen.renderer);
        screen.renderer.flush();
        // Restored so later frames can write alpha again.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The directory is a compile-time macro.
        const std::string path = std::string(GLOAMRUSH_SCREENSHOT_DIR) + "/" + shot.file;
        ASSERT_TRUE(screen.gl.saveScreenshot(path)) << path;
        // Overwritten each pass, so after the loop it holds the pixels of the last shot, the menu
        // at rest.
        atRest = screen.gl.readPixels();
    }
    // 1.35 seconds in, the transition has ended and been cleared.
    EXPECT_EQ(stack.transition, nullptr);
    // At rest: the highlight bar on the first entry, with the choice's arrows beside the frame.
    const MenuBox box = options->frameRect();
    // 2 below the first entry's top, inside the bar, which starts 4 above it.
    const int barY = int(options->entryTop(0) + 2.0f);
    // Packed the same way pixel packs a read pixel, so the two compare directly.
    const unsigned int pink = unsigned(kHotPink.r) | unsigned(kHotPink.g) << 8 | unsigned(kHotPink.b) << 16;
    // 4 inside the frame's outer left edge, still on the full-width bar.
    const int barX = int(box.outer.x + 4.0f);
    EXPECT_EQ(pixel(atRest, screen.gl.width, barX, barY), pink);
}

} // namespace
