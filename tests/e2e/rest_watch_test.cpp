// The end-to-end driver's wait over scripted screens, no game needed: glides, stalls, a game that
// drops presses, pages that come in the wrong order or one too many, and a choice whose tap lands
// on another row or value.
#include "menu_screen.h"
#include "rest_watch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A new look in every frame, as a glide shows.
constexpr int kGliding = -2;
constexpr double kGlanceInterval = 0.05;
constexpr double kFrame = 1.0 / 60.0;

// A stretch of the scripted game: for this long it shows the look, drawing a frame every
// frameInterval seconds, or none at all (stalled: the screen keeps its last frame).
struct Stretch {
    double seconds;
    int look;
    double frameInterval = kFrame;
};

Stretch stalled(double seconds) { return {seconds, kNoLook, 0.0}; }

// The glances the driver takes at the scripted screen, one every kGlanceInterval seconds.
std::vector<Glance> glancesAt(const std::vector<Stretch>& script) {
    std::vector<Glance> glances;
    int shown = kNoLook;
    int glideFrame = 0;
    double start = 0.0;
    double previous = 0.0;
    for (const Stretch& stretch : script) {
        const double end = start + stretch.seconds;
        for (double t = std::floor(start / kGlanceInterval + 1.0) * kGlanceInterval; t <= end + 1e-9;
             t += kGlanceInterval) {
            bool drawn = false;
            if (stretch.frameInterval > 0.0) {
                // Frames come at start + k * interval: was the last one before t drawn after the last glance?
                const double k = std::floor((t - start) / stretch.frameInterval + 1e-9);
                drawn = start + k * stretch.frameInterval > previous + 1e-9 || glances.empty();
            }
            if (drawn) {
                shown = stretch.look == kGliding ? 1000 + glideFrame++ : stretch.look;
            }
            glances.push_back({t, shown, drawn && !glances.empty(), true});
            previous = t;
        }
        start = end;
    }
    return glances;
}

struct Ending {
    Verdict verdict = Verdict::Waiting;
    double seconds = 0.0;
    int look = kNoLook;
};

Ending watch(RestWatch watcher, const std::vector<Glance>& glances) {
    for (const Glance& glance : glances) {
        const Verdict verdict = watcher.see(glance);
        if (verdict != Verdict::Waiting) {
            return {verdict, glance.seconds, watcher.look()};
        }
    }
    return {};
}

struct WaitCase {
    const char* name;
    int before;   // the look at rest before the step; kNoLook for a wait for rest alone
    std::vector<Stretch> script;
    Verdict verdict;
    int look;             // the look it ends on
    double notBefore;     // seconds
    double notAfter;
};

void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }

class RestWatchTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RestWatchTest, EndsAsTheScreenSays) {
    const WaitCase& c = GetParam();
    const Ending ending = watch(RestWatch(WaitFor::Rest, c.before), glancesAt(c.script));
    EXPECT_EQ(verdictName(ending.verdict), std::string(verdictName(c.verdict)));
    EXPECT_EQ(ending.look, c.look);
    EXPECT_GE(ending.seconds, c.notBefore);
    EXPECT_LE(ending.seconds, c.notAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, RestWatchTest,
    ::testing::Values(
        // A menu glides in over half a second: it rests once its look held past the glide's length.
        WaitCase{"glide_then_rest", kNoLook, {{0.5, kGliding}, {3.0, 7}}, Verdict::Answered, 7, 1.2, 1.4},
        // The first page's glide: its text is not yet pure white, and its frames look alike for 0.4 s.
        WaitCase{"alike_frames_in_a_glide", 0, {{0.1, 0}, {0.4, 5}, {3.0, 8}}, Verdict::Answered, 8, 1.2, 1.4},
        // A 0.2-s stop 0.4 s into that glide: the game's clock runs on, its next frame shows the page.
        WaitCase{"stop_in_a_glide", 0, {{0.1, 0}, {0.3, 5}, stalled(0.2), {3.0, 8}}, Verdict::Answered, 8, 1.3, 1.5},
        // A look that holds a little less than the rest span, as a transition might, is passed by.
        WaitCase{"shorter_than_the_span", kNoLook, {{0.6, 4}, {3.0, 9}}, Verdict::Answered, 9, 1.3, 1.5},
        // One that holds longer, through new frames, is rest: the span must be longer than any
        // transition, which the 0.7 s are (the longest takes 0.5 s).
        WaitCase{"longer_than_the_span", kNoLook, {{0.9, 4}, {3.0, 9}}, Verdict::Answered, 4, 0.7, 0.9},
        // A look held through a stall has no frame drawn after the span: no rest until frames come.
        WaitCase{"held_by_a_stall", kNoLook, {{0.1, 4}, stalled(5.0), {3.0, 9}}, Verdict::Answered, 9, 5.8, 6.0},
        // A step taken while the game stalled: it is answered when the game goes on, not made again.
        WaitCase{"stall_then_answer", 0, {{0.1, 0}, stalled(8.0), {3.0, 1}}, Verdict::Answered, 1, 8.8, 9.0},
        // The game draws on and the look before the step holds: it did not take the step.
        WaitCase{"drawn_on_unanswered", 0, {{10.0, 0}}, Verdict::Unanswered, 0, 3.0, 3.2},
        // A slow game, a frame every 0.3 s, is given as much drawing time.
        WaitCase{"slow_frames_unanswered", 0, {{10.0, 0, 0.3}}, Verdict::Unanswered, 0, 3.0, 3.4},
        // Stalled past the driver's bound: fails at the bound, long before the tests' timeout.
        WaitCase{"stalled_past_the_bound", 0, {{0.1, 0}, stalled(60.0)}, Verdict::Stalled, 0, 30.0, 30.2}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

// Never at rest while drawing on, as the credits scroll: fails once the game drew that long.
TEST(RestWatchTest, AScreenThatNeverRestsFailsAtTheSettleBound) {
    const Ending ending = watch(RestWatch(), glancesAt({{60.0, kGliding}}));
    EXPECT_EQ(ending.verdict, Verdict::Unsettled);
    EXPECT_NEAR(ending.seconds, RestRules().settleBound, 0.1);
}

// Leaving for a screen that never rests (play, the credits): the first glance that shows it answers.
TEST(RestWatchTest, LeavingIsAnsweredByTheFirstGlanceThatShowsIt) {
    std::vector<Glance> glances = glancesAt({{0.5, 0}, stalled(2.0), {1.0, kGliding}});
    for (Glance& glance : glances) {
        glance.accepted = glance.look >= 1000;
    }
    const Ending ending = watch(RestWatch(WaitFor::Leaving, 0), glances);
    EXPECT_EQ(ending.verdict, Verdict::Answered);
    EXPECT_NEAR(ending.seconds, 2.55, 0.06);

    std::vector<Glance> never = glancesAt({{10.0, 0}});
    for (Glance& glance : never) {
        glance.accepted = false;
    }
    EXPECT_EQ(watch(RestWatch(WaitFor::Leaving, 0), never).verdict, Verdict::Unanswered);
    EXPECT_EQ(watch(RestWatch(WaitFor::Leaving, kNoLook), never).verdict, Verdict::Unanswered) << "from play";
}

// A menu of five rows driven by Down taps, each from the highlight at rest; the scripted game drops
// every second press. The driver's wait ends on the second tap, unanswered, where the first left
// the highlight, and makes no tap twice.
TEST(RestWatchTest, AGameThatDropsEverySecondPressFailsAtTheSecondTap) {
    int row = 0;
    int taps = 0;
    Ending ending;
    for (int tap = 1; tap <= 4 && ending.verdict != Verdict::Unanswered; ++tap) {
        ++taps;
        const bool dropped = tap % 2 == 0;
        const int next = dropped ? row : row + 1;
        // The highlight glides for a moment, then rests on its row (a row's look is its index).
        const std::vector<Stretch> script =
            dropped ? std::vector<Stretch>{{10.0, row}} : std::vector<Stretch>{{0.03, row}, {0.1, kGliding}, {3.0, next}};
        ending = watch(RestWatch(WaitFor::Rest, row), glancesAt(script));
        if (ending.verdict == Verdict::Answered) {
            EXPECT_EQ(ending.look, next) << "tap " << tap;
            row = ending.look;
        }
    }
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(ending.verdict, Verdict::Unanswered);
    EXPECT_EQ(ending.look, 1) << "the second tap left the highlight on the row the first brought";
}

struct PageTurnCase {
    int page;
    int alikePage;
    bool menu;
    const char* fault;   // empty when the turn brought what was due
};

// Five pages: each Return brings the next page, told from the pages before it; the fifth brings the
// menu back.
TEST(PageTurnTest, EachTurnBringsOnlyTheNextPageAndTheLastTheMenu) {
    const PageTurnCase cases[] = {
        {1, 0, false, ""},
        {4, 0, false, ""},
        {5, 0, true, ""},
        // An extra page: the fifth Return brings a sixth page.
        {5, 0, false, "Return on page 5 of 5 brought another page, not the menu back: a page too many"},
        // A page skipped, or the pages one short: the menu comes back early.
        {4, 0, true, "Return on page 4 of 5 closed the pages: a page short"},
        // A page shown again (two turns in one press, and back): told from the pages before.
        {3, 2, false, "Return on page 3 of 5 brought page 2 again, not page 4"},
    };
    for (const PageTurnCase& c : cases) {
        EXPECT_EQ(pageTurnFault("Return", c.page, 5, c.alikePage, c.menu), c.fault)
            << "page " << c.page << ", alike " << c.alikePage << ", menu " << c.menu;
    }
}

// A tap of Left on "Music Volume" from 80%: the highlight must stay on the row and the value show
// 70%, known by its look once it has been seen.
TEST(ChoiceTapTest, ATapChangesTheValueOnTheChoicesOwnRow) {
    struct Case {
        const char* what;
        std::string landedRow;
        std::string shown;
        bool toSeenBefore;
        const char* fault;   // empty when the tap did what was due
    };
    const std::string row = "\"Music Volume\"";
    const Case cases[] = {
        {"the value seen for the first time", row, "", false, ""},
        {"the value known by its look", row, "70%", true, ""},
        {"landed on another row", "\"Back\"", "70%", true,
         "Left on \"Music Volume\" moved the highlight to \"Back\""},
        {"landed on no row", "no row", "", false, "Left on \"Music Volume\" moved the highlight to no row"},
        {"the value unchanged", row, "80%", false, "Left on \"Music Volume\" changed 80% to 80%, not to 70%"},
        {"another known value", row, "60%", false, "Left on \"Music Volume\" changed 80% to 60%, not to 70%"},
        {"a new look where the value's own was known", row, "", true,
         "Left on \"Music Volume\" changed 80% to a value not seen before, not to 70%"},
    };
    for (const Case& c : cases) {
        const ChoiceTap tap{"Left", row, c.landedRow, "80%", "70%", c.shown, c.toSeenBefore};
        EXPECT_EQ(choiceTapFault(tap), c.fault) << c.what;
    }
}

} // namespace
