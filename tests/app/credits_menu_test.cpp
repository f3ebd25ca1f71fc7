// The credits: the list's order and styles, lines that fit the area in every language, scrolling by
// the move control, leaving by input or at the end of the list, and the screen as drawn.
#include "app/credits_menu.h"

#include "app/app_state.h"
#include "app/gloamrush_app.h"
#include "app/list_menu.h"
#include "app/menu.h"
#include "engine/input.h"
#include "engine/tavrik_app.h"
#include "game/controls.h"
#include "menu_test_support.h"
#include "screen_test_support.h"
#include "text/format.h"
#include "text/language.h"
#include "text/ui_text.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One step at thirty steps a second; thirty of them make the one second the scroll cases are
// written for.
constexpr float kStep = 1.0f / 30.0f;

// The credits on a stack above a probe root, as the main menu pushes them, transition over.
struct CreditsOnStack {
    // The probe root sits under the credits, so closing the credits leaves a menu with a known id
    // ("root") on top.
    CreditsOnStack() : stack(new ProbeMenu("root")) {
        credits = makeCreditsMenu();
        // Pushed with false, which by the note above leaves the credits already fully entered, so
        // the first update reads input at once.
        stack.push(credits, false);
    }

    MenuStack stack;
    // Owned by the stack once pushed; the stack deletes it when the credits close with deleteFrom
    // set.
    CreditsMenu* credits;
};

// Holds a key for the life of the object.
struct HeldKey {
    // The key goes down through the same key callback a window would call, with a null window.
    explicit HeldKey(int key) : key(key) { onKey(nullptr, key, 0, GLFW_PRESS, 0); }
    // The release also goes through the callback, so a case that ends early still lets the key go
    // before the next case begins.
    ~HeldKey() {
        onKey(nullptr, key, 0, GLFW_RELEASE, 0);
        ++gUpdateCounter;   // the release is seen and gone
        ++gUpdateCounter;
    }
    int key;
};

// Sets the one bool member named by the pointer-to-member and leaves every other field at its
// default, so each case differs from an idle input in exactly one flag.
MenuInput inputWith(bool MenuInput::*field) {
    MenuInput input;
    input.*field = true;
    return input;
}

} // namespace

TEST(CreditsLines, HeadGapAndNoteInTheirOrderAndStyles) {
    // Style of each head line in order; the loop below reads only the first kCreditHeadLineCount
    // entries, so this list must be at least that long.
    const std::vector<int> headStyles = {3, 0, 3, 3, 1, 3, 3, 3, 1, 3, 3, 3, 1, 3, 3, 3, 3, 1, 3, 3,
                                         3, 1, 3, 3, 3, 2, 3, 3, 1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    const std::vector<CreditLine> lines = creditsLines();
    // The total that the spacer and note loops below index into: head lines, then spacers, then
    // the author's note.
    ASSERT_EQ(lines.size(), 91u);
    for (int i = 0; i < kCreditHeadLineCount; ++i) {
        EXPECT_EQ(lines[std::size_t(i)].style, headStyles[std::size_t(i)]) << "line " << i + 1;
    }
    EXPECT_EQ(lines[0].text, getString(StrCreditsPresents));
    EXPECT_EQ(lines[1].text, "GLOAMRUSH");
    EXPECT_EQ(lines[17].text, getString(StrCreditsTesting));
    // Checks the last character, so the testers' first line must not be empty.
    EXPECT_EQ(lines[18].text.back(), ',');   // the testers' first line runs on
    EXPECT_EQ(lines[25].text, getString(StrCreditsFontBy, "DejaVu", "Bitstream, Inc."));
    // The blank rows inside the head, given here as zero-based indices; the message prints them
    // counted from one.
    for (int i : {3, 7, 11, 15, 16, 20, 24, 27, 33, 34, 35, 37, 38}) {
        EXPECT_TRUE(lines[std::size_t(i)].text.empty()) << "line " << i + 1;
    }
    // The spacers follow the head directly and are blank rows of the spacer style.
    for (int i = kCreditHeadLineCount; i < kCreditHeadLineCount + kCreditSpacerCount; ++i) {
        EXPECT_TRUE(lines[std::size_t(i)].text.empty());
        EXPECT_EQ(lines[std::size_t(i)].style, kCreditSpacerStyle);
    }
    // The note starts right after the spacers and copies kAuthorNote line by line.
    for (int i = 0; i < kAuthorNoteLineCount; ++i) {
        const CreditLine& line = lines[std::size_t(kCreditHeadLineCount + kCreditSpacerCount + i)];
        EXPECT_EQ(line.text, kAuthorNote[i]);
        EXPECT_EQ(line.style, kCreditNoteStyle);
    }
    // Each call hands out its own copy.
    std::vector<CreditLine> again = creditsLines();
    // Changing a returned copy must not reach the next call, which would still return the title
    // unchanged.
    again[1].text = "changed";
    EXPECT_EQ(creditsLines()[1].text, "GLOAMRUSH");
}

TEST(CreditsLines, EveryLineFitsTheAreaInEveryLanguage) {
    GameScreen screen;
    ASSERT_TRUE(screen.ok()) << "needs a display (run under Xvfb) and the generated packs";
    // The chosen table is saved and put back at the end, since gStrings is global and later tests
    // read it.
    const StringTable* chosen = gStrings;
    const std::vector<CreditLine> english = creditsLines();
    for (const LocaleEntry& locale : gLocales) {
        SCOPED_TRACE(locale.code);
        gStrings = locale.table;
        // Each language starts from the English list, and only the rows drawn from the string
        // table are swapped for that language's text.
        std::vector<CreditLine> lines = english;
        // The localised rows as this language writes them.
        lines[0].text = getString(StrCreditsPresents);
        lines[2].text = getString(StrCreditsVideogameBy);
        lines[5].text = getString(StrCreditsDesign);
        lines[9].text = getString(StrCreditsSoundDesign);
        lines[13].text = getString(StrCreditsMusic);
        lines[17].text = getString(StrCreditsTesting);
        lines[21].text = getString(StrCreditsLocalization);
        lines[25].text = getString(StrCreditsFontBy, "DejaVu", "Bitstream, Inc.");
        lines[28].text = getString(StrCreditsThanks);
        for (const CreditLine& line : lines) {
            // A line's style is an index into kCreditStyles, which gives the font and size to
            // measure with.
            const CreditStyle& style = kCreditStyles[line.style];
            EXPECT_LE(measureText(line.text.c_str(), style.font, float(style.size)), kCreditsWidth) << line.text;
        }
    }
    gStrings = chosen;
}

TEST(CreditsMenu, BuiltAsTheCreditsScreenWithEachLineBelowTheLast) {
    UiFontScreen screen;
    ASSERT_TRUE(screen.ok()) << "needs a display (run under Xvfb)";
    // Made off the stack and owned here, so the test deletes it.
    std::unique_ptr<CreditsMenu> menu(makeCreditsMenu());
    EXPECT_EQ(menu->id, "credits_menu");
    EXPECT_EQ(menu->title, "Credits");
    EXPECT_EQ(menu->titleImage, nullptr);
    EXPECT_EQ(menu->kind(), kMenuKindPlain);
    EXPECT_EQ(menu->panelCount(), 0);
    EXPECT_EQ(menu->contentSize().x, 512.0f);
    EXPECT_EQ(menu->contentSize().y, 360.0f);
    EXPECT_EQ(menu->scroll, 0.0f);
    ASSERT_EQ(menu->lineOffsets.size(), menu->creditLines.size());
    EXPECT_EQ(menu->lineOffsets[0], 0.0f);
    // A blank line is as tall as a text line of its style; the title is the tallest step.
    const float noteStep = menu->lineOffsets[52] - menu->lineOffsets[51];
    const float spacerStep = menu->lineOffsets[40] - menu->lineOffsets[39];
    EXPECT_GT(noteStep, 4.0f);
    EXPECT_FLOAT_EQ(spacerStep, noteStep);
    EXPECT_GT(menu->lineOffsets[2] - menu->lineOffsets[1], 2.0f * noteStep);
    // The list has fully scrolled out once scroll passes the last line's offset by 270.
    EXPECT_FLOAT_EQ(menu->endScroll(), menu->lineOffsets.back() + 270.0f);
}

TEST(CreditsMenu, ScrollSpeedFollowsTheVerticalMove) {
    struct Case {
        const char* name;
        int key;          // held during the step; 0 for none
        float start;
        float expected;   // after one second
    };
    // Traced from the cases at one second each: no input moves 25 a second (100 to 125), full down
    // 150 a second (100 to 250), and full up minus 150 a second (200 to 50). From 100 going up,
    // the scroll is held at 0.
    const Case cases[] = {
        {"no input", 0, 100.0f, 125.0f},
        {"down", GLFW_KEY_DOWN, 100.0f, 250.0f},
        {"S", GLFW_KEY_S, 100.0f, 250.0f},
        {"up runs backwards", GLFW_KEY_UP, 200.0f, 50.0f},
        {"up at the start stays at the start", GLFW_KEY_UP, 0.0f, 0.0f},
        {"up near the start stops at it", GLFW_KEY_W, 100.0f, 0.0f},
    };
    AppMenus menus;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreditsOnStack on;
        on.credits->scroll = c.start;
        // With no key, the pointer is null and nothing is held. Otherwise the key is released when
        // this iteration ends, before the next case builds its stack.
        std::unique_ptr<HeldKey> held(c.key != 0 ? new HeldKey(c.key) : nullptr);
        for (int i = 0; i < 30; ++i) {
            // An empty MenuInput is passed, so the speed comes from the held key as read by the
            // credits themselves.
            on.stack.update(kStep, MenuInput());
            // The scroll is checked on every step, not only at the end, so the clamp at 0 holds at
            // every step.
            EXPECT_GE(on.credits->scroll, 0.0f);
        }
        EXPECT_NEAR(on.credits->scroll, c.expected, 0.01f);
    }
    // Two points of the speed curve, taken from a vertical move value instead of from a key.
    EXPECT_FLOAT_EQ(creditsScrollSpeed(0.5f), 87.5f);
    EXPECT_FLOAT_EQ(creditsScrollSpeed(-0.2f), -50.0f);
}

TEST(CreditsMenu, ClosesItselfWithAClickOnceTheListHasScrolledOut) {
    UiFontScreen screen;
    ASSERT_TRUE(screen.ok()) << "needs a display (run under Xvfb)";
    ClickCounter clicks;
    ASSERT_TRUE(clicks.ok());
    AppMenus menus;
    CreditsOnStack on;
    const float end = on.credits->endScroll();
    float lastScroll = 0.0f;
    int steps = 0;
    // The cap is 30 × 120 = 3600 steps, that is two minutes at thirty steps a second.
    while (on.stack.transition == nullptr && steps < 30 * 120) {
        // The scroll is taken before each update, so when the loop stops it holds the value from
        // just before the step that began the close.
        lastScroll = on.credits->scroll;
        on.stack.update(kStep, MenuInput());
        ++steps;
    }
    ASSERT_NE(on.stack.transition, nullptr) << "still open after two minutes";
    EXPECT_LE(lastScroll, end);
    EXPECT_GT(on.credits->scroll, end);
    // At 25 a second with no input, closing takes end / 25 seconds, within two steps.
    EXPECT_NEAR(float(steps) * kStep, end / 25.0f, 2.0f * kStep);
    EXPECT_EQ(clicks.clicks(), 1);
    // A whole second finishes the leaving transition, which pops the credits.
    on.stack.update(1.0f, MenuInput());
    EXPECT_EQ(on.stack.top()->id, "root");
    EXPECT_EQ(on.stack.transition, nullptr);
}

TEST(CreditsMenu, AnyConfirmingInputLeaves) {
    ClickCounter clicks;
    ASSERT_TRUE(clicks.ok());
    AppMenus menus;
    // Select, back and left click each close the credits on their own.
    for (bool MenuInput::*field : {&MenuInput::select, &MenuInput::back, &MenuInput::leftClick}) {
        clicks.forget();
        CreditsOnStack on;
        // A first idle step confirms that the credits do not close without input.
        on.stack.update(kStep, MenuInput());
        EXPECT_EQ(on.stack.transition, nullptr);
        on.stack.update(kStep, inputWith(field));
        ASSERT_NE(on.stack.transition, nullptr);
        EXPECT_EQ(on.stack.transition->from, on.credits);
        // The transition deletes the credits once it is over, so the CreditsOnStack pointer is
        // left dangling after that.
        EXPECT_TRUE(on.stack.transition->deleteFrom);
        EXPECT_EQ(clicks.clicks(), 1);
    }
    // Other inputs keep it open.
    CreditsOnStack on;
    // Right click, left and tab are set together, and none of them closes the credits.
    MenuInput other;
    other.rightClick = true;
    other.left = true;
    other.tab = true;
    on.stack.update(kStep, other);
    EXPECT_EQ(on.stack.transition, nullptr);
}

// S held to run the credits fast is still down when they close onto the menu below: that menu
// keeps its highlight until S is pressed again.
TEST(CreditsMenu, TheMoveHeldToScrollLeavesTheMenuBelowAlone) {
    AppMenus menus;
    // Input is then read through readMenuInput in the step below, from the keys held by HeldKey.
    detachInput();
    // The stack takes ownership of the list menu.
    ListMenu* below = new ListMenu("below", "", {makeButtonEntry("a", "A", 3), makeButtonEntry("b", "B", 3),
                                                 makeButtonEntry("c", "C", 3)});
    MenuStack stack(below);
    CreditsMenu* credits = makeCreditsMenu();
    stack.push(credits, false);
    // Starts 20 short of the end, so holding S (150 a second) closes the credits within the first
    // steps, well inside the 60.
    credits->scroll = credits->endScroll() - 20.0f;
    const auto step = [&stack] {
        // The repeat timer grows with each step, so a held key could start repeating if the
        // credits let it through.
        gMenuRepeatTimer += kStep;   // as the application advances it
        stack.update(kStep, readMenuInput());
        // Advances the frame count used to tell a fresh press from a held key.
        ++gUpdateCounter;
    };
    {
        HeldKey s(GLFW_KEY_S);
        for (int i = 0; i < 60; ++i) {
            step();
        }
        ASSERT_EQ(stack.top(), below) << "the credits did not close";
        ASSERT_EQ(stack.transition, nullptr);
        EXPECT_EQ(below->selected, 0) << "moved by S held since the credits";
    }
    // A step after S is released must still not move the highlight.
    step();
    EXPECT_EQ(below->selected, 0);
    {
        HeldKey s(GLFW_KEY_S);
        for (int i = 0; i < 5; ++i) {   // short of the repeat delay
            step();
        }
    }
    // The new press moves the highlight from entry 0 to entry 1.
    EXPECT_EQ(below->selected, 1) << "a new press moves once";
}

TEST(CreditsMenu, LinesFadeOverBothEdgesOfTheArea) {
    struct Case {
        float top;
        float bottom;
        float fade;
    };
    // Traced from the cases: the fade rises from 0 to 1 over the first 16 units below the top
    // (tops 0, 8 and 16 give 0, 0.5 and 1). It falls back to 0 as the bottom nears 360 (bottoms
    // 344, 352 and 360 give 1, 0.5 and 0). At and past 360 it stays 0.
    const Case cases[] = {
        {0.0f, 20.0f, 0.0f},    {8.0f, 28.0f, 0.5f},    {16.0f, 36.0f, 1.0f},   {300.0f, 344.0f, 1.0f},
        {330.0f, 352.0f, 0.5f}, {340.0f, 360.0f, 0.0f}, {350.0f, 372.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        EXPECT_NEAR(creditsEdgeFade(c.top, c.bottom), c.fade, 1e-5f);
    }
}

TEST(CreditsMenu, FirstFrameShowsNoLineThenTheListScrollsThrough) {
    GameScreen screen;
    ASSERT_TRUE(screen.ok()) << "needs a display (run under Xvfb) and the generated packs";
    AppMenus menus;
    CreditsMenu* credits = makeCreditsMenu();
    // The credits go on the global main stack, which owns them from here.
    gMainMenuStack->push(credits, false);
    const MenuBox frame = credits->frameRect();
    const Rect area = frame.inner;
    // Counts only the credits' inner area, so the title and frame are left out.
    auto linePixels = [&] {
        return screen.whitePixels(int(area.x), int(area.y), int(area.w), int(area.h));
    };

    screen.beginMenuFrame();
    gMainMenuStack->draw(screen.renderer);
    screen.renderer.flush();
    // At scroll 0 no line has reached the area yet, so it is empty on the first frame.
    EXPECT_EQ(linePixels(), 0);
    // The version text stands in the bottom-left corner from the start.
    EXPECT_GT(screen.whitePixels(40, 720 - 70, 80, 30), 20);

    // Scrolling to 420 brings enough lines into the area for more than 1000 white pixels.
    credits->scroll = 420.0f;
    screen.beginMenuFrame();
    gMainMenuStack->draw(screen.renderer);
    ASSERT_TRUE(screen.saveScreenshot("credits_scrolling.png"));
    EXPECT_GT(linePixels(), 1000);
    // Nothing is drawn above the area's top edge.
    EXPECT_EQ(screen.whitePixels(int(area.x), int(area.y) - 20, int(area.w), 18), 0);
}
