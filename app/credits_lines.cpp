// The credits' texts: who made what, the fonts, the thanks and the team's note.
#include "app/credits_lines.h"

#include "app/main_menu.h"
#include "text/format.h"
#include "text/strings.h"
#include "text/ui_text.h"

// This is indexed by CreditLine::style. Index 0 is the largest, and index 3 serves both the
// spacers and the note.
const CreditStyle kCreditStyles[kCreditStyleCount] = {
    {5, UiFontRegular}, {3, UiFontRegular}, {2, UiFontRegular}, {2, UiFontThin}, {1, UiFontRegular},
};

// The spacer has empty text, so drawContent never draws it. The constructor still gives it its
// style's height.
const CreditLine kCreditSpacer{"", kCreditSpacerStyle};

// The table has exactly kAuthorNoteLineCount entries. Its empty strings become blank lines at the
// note style's height.
const char* const kAuthorNote[kAuthorNoteLineCount] = {
    "A note from the GLOAMRUSH team",
    "",
    "GLOAMRUSH began as a small wish:",
    "a ship, a beam, and an arena that",
    "keeps asking for one more try.",
    "",
    "Everything you saw and heard here",
    "was made from scratch. The ship,",
    "the enemies and the letters of the",
    "logo were drawn by code, line by line.",
    "The sounds and the seven tracks were",
    "synthesised note by note, by small",
    "generators we wrote for this game.",
    "",
    "The engine underneath is small too:",
    "a window, a batch of triangles, a few",
    "voices and a stream of music. Each",
    "wave is a short script, and each kind",
    "of enemy keeps to a handful of rules.",
    "We hoped those rules would add up",
    "to something that feels alive.",
    "",
    "A bot pilot flew test games for us",
    "while we worked, and it never once",
    "complained about the Snakes.",
    "",
    "If the tutorial showed you the way,",
    "it has switched itself off by now.",
    "From here on the arena is yours:",
    "learn the Beamers' rhythm, let the",
    "Divers come to you, and save the",
    "SUPERBEAM for the moment it counts.",
    "",
    "Thank you for reading this far, and",
    "for every run you give the game.",
    "Wave thirty is waiting for you.",
    "",
    "See you in the gloam.",
    "",
    "The GLOAMRUSH team",
};

namespace {

// This makes 39 entries, matching kCreditHeadLineCount. The second number of each entry is its
// kCreditStyles index, and every getString call here runs once, when the cached copy is first
// built.
std::vector<CreditLine> buildHeadLines() {
    const CreditLine blank = kCreditSpacer;
    return {
        {getString(StrCreditsPresents), 3},
        {"GLOAMRUSH", 0},
        {getString(StrCreditsVideogameBy), 3},
        blank,
        {"The GLOAMRUSH team", 1},
        {getString(StrCreditsDesign), 3},
        {kMakerSiteName, 3},
        blank,
        {"The team's sound generator", 1},
        {getString(StrCreditsSoundDesign), 3},
        {kMakerSiteName, 3},
        blank,
        {"The team's music generator", 1},
        {getString(StrCreditsMusic), 3},
        {kMakerSiteName, 3},
        blank,
        blank,
        {getString(StrCreditsTesting), 1},
        {"The team, the bot pilot, Xvfb, Mesa,", 3},
        {"xdotool and SDL's virtual joystick", 3},
        blank,
        {getString(StrCreditsLocalization), 1},
        {"The GLOAMRUSH team", 3},
        {"in seven languages", 3},
        blank,
        {getString(StrCreditsFontBy, "DejaVu", "Bitstream, Inc."), 2},
        {"dejavu-fonts.github.io", 3},
        blank,
        {getString(StrCreditsThanks), 1},
        {"The DejaVu authors, for their fonts", 3},
        {"The GLFW, SDL and OpenAL Soft teams", 3},
        {"Xiph.Org, for Ogg Vorbis", 3},
        {"Sean Barrett, for stb_truetype", 3},
        blank,
        blank,
        blank,
        {"Thanks for playing. See you out there!", 3},
        blank,
        blank,
    };
}

} // namespace

// The total is 39 head lines, 12 spacers and 40 note lines, 91 in all. Each caller gets its own
// vector.
std::vector<CreditLine> creditsLines() {
    // Localised once, in the language chosen at start-up.
    static const std::vector<CreditLine> head = buildHeadLines();
    std::vector<CreditLine> lines = head;
    // The gap is made of spacer lines rather than a separate offset, so the constructor's height
    // sum covers it.
    lines.insert(lines.end(), std::size_t(kCreditSpacerCount), kCreditSpacer);
    for (const char* text : kAuthorNote) {
        lines.push_back({text, kCreditNoteStyle});
    }
    return lines;
}
