// Rich-text layout: word wrap, line building, marks, metrics and drawing the laid-out block.
#include "text/rich_text.h"

#include "engine/renderer.h"
#include "engine/resource_pack.h"
#include "support/gl_context.h"
#include "support/temp_font_pack.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr Color kWhite = {255, 255, 255, 255};

// Fixture giving each test a GL context, a renderer and two UI faces loaded from a temporary pack,
// so measuring and layout run against real glyph metrics rather than fixed numbers.
class RichTextTest : public ::testing::Test {
protected:
    // Copies two DejaVu faces into the temporary pack under the names the fonts load, then
    // installs them in the global gUiFonts slots that the helpers below address through UiFontThin
    // and UiFontRegular.
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test measures against
        // unloaded fonts.
        ASSERT_TRUE(gl.ok()) << "needs a display (run under Xvfb)";
        ASSERT_TRUE(fonts.addCopy(kDejaVuSansLightPath, "0Arame-Thin.ttf"));
        ASSERT_TRUE(fonts.addCopy(kDejaVuSansPath, "0Arame-Regular.ttf"));
        gUiFonts[UiFontThin] = Font(&pack, "0Arame-Thin.ttf", "", &renderer, 0);
        gUiFonts[UiFontRegular] = Font(&pack, "0Arame-Regular.ttf", "", &renderer, 0);
        // The regular face must be the second font made, which is what gives it id 1.
        ASSERT_EQ(gUiFonts[UiFontRegular].fontId, 1);
    }
    // Undoes SetUp: the stashes go first and both global slots are reset to default fonts before
    // the pack they were loaded from is closed, so the next test starts from empty globals.
    void TearDown() override {
        deleteFontStashes();
        gUiFonts[0] = Font();
        gUiFonts[1] = Font();
        pack.close();
    }

    // Plain text never wraps: it stays whole however long it is, at size 1, in white, left
    // aligned.
    static TextItem text(const std::string& s) { return makeTextItem(s, UiFontRegular, 1.0f, kWhite, TextAlign::Left); }
    // Same text settings as text(), but the item is wrapped, which is what lets layoutText split
    // it at spaces.
    static TextItem wrapped(const std::string& s) {
        return makeWrappedTextItem(s, UiFontRegular, 1.0f, kWhite, TextAlign::Left);
    }
    // Measured with the same font and size as text() and wrapped(), so widths built from it line
    // up exactly with the items' own widths.
    static float width(const std::string& s) { return measureText(s.c_str(), UiFontRegular, 1.0f); }

    // layoutText hands back a raw pointer; wrapping it here makes each test own and free its
    // block.
    static std::unique_ptr<TextBlock> layout(const std::vector<TextItem>& items, float maxWidth) {
        return std::unique_ptr<TextBlock>(layoutText(items, maxWidth));
    }

    // Runs wrapText into a fresh vector and keeps only each piece's text, so cases compare as
    // plain string lists.
    static std::vector<std::string> wrapToTexts(const TextItem& item, float maxWidth) {
        std::vector<TextItem> pieces;
        wrapText(item, pieces, maxWidth);
        std::vector<std::string> texts;
        for (const TextItem& piece : pieces) {
            texts.push_back(piece.text);
        }
        return texts;
    }

    // The lines as "[a|b][c]": texts by their text, other kinds by a letter.
    static std::string describe(const TextBlock& block) {
        std::string out;
        for (const TextLine& line : block.lines) {
            out += '[';
            for (std::size_t i = 0; i < line.size(); ++i) {
                // Separator goes before every item but the first, giving "[a|b]" rather than
                // "[|a|b]".
                out += i > 0 ? "|" : "";
                switch (line[i].type) {
                case TextItemType::Text: out += line[i].text; break;
                case TextItemType::LineBreak: out += "B"; break;
                case TextItemType::Spacer: out += "S"; break;
                // Marks never show up here, because layout records them in block.marks rather than
                // in a line; that is why the mark case describes as "[a][b]".
                default: out += "?"; break;
                }
            }
            out += ']';
        }
        return out;
    }

    // Members are built in declaration order: the GL context must exist before the renderer, and
    // fonts must exist before pack, which is opened on its directory.
    GlTestContext gl{480, 240};
    Renderer renderer{6000};
    TempFontPack fonts;
    FileResourcePack pack{fonts.directory};
};

} // namespace

// Even with no items the block holds one empty line of height 0, and its width is the requested
// maximum rather than zero.
TEST_F(RichTextTest, EmptyListGivesOneEmptyLine) {
    const auto block = layout({}, 300.0f);
    EXPECT_EQ(describe(*block), "[]");
    EXPECT_EQ(block->lineHeights, std::vector<float>{0.0f});
    EXPECT_TRUE(block->marks.empty());
    EXPECT_EQ(block->width, 300.0f);
    EXPECT_EQ(block->height, 0.0f);
}

TEST_F(RichTextTest, ItemsFlowIntoLines) {
    const float wide = 1000.0f;
    // Only "alpha beta" fits.
    const float twoWords = width("alpha beta") + 1.0f;
    // lines is the expected describe() output for the laid-out items.
    struct Case {
        const char* name;
        std::vector<TextItem> items;
        float maxWidth;
        const char* lines;
    };
    // Wrapped text always starts a new line; if it fits it leaves the line open for what follows,
    // but once split its last piece is followed by a fresh empty line, hence the trailing "[]" or
    // the next item on its own line; zero or negative width puts every word on its own line.
    const Case cases[] = {
        {"unwrapped texts share a line", {text("one"), text("two")}, wide, "[one|two]"},
        {"a new line ends the line", {text("one"), makeNewLineItem(), text("two")}, wide, "[one][two]"},
        {"a new line on an empty line adds nothing", {makeNewLineItem(), makeNewLineItem(), text("one")}, wide,
         "[one]"},
        {"a spacer continues the line", {text("a"), makeSpacerItem(8), text("b")}, wide, "[a|S|b]"},
        {"a wrapped text starts a line and stays open when it fits", {text("a"), wrapped("fits"), text("more")},
         wide, "[a][fits|more]"},
        {"a split text leaves a fresh line behind", {wrapped("alpha beta gamma"), text("next")}, twoWords,
         "[alpha beta ][gamma][next]"},
        {"a line break stands alone", {text("a"), makeLineBreakItem(9), text("b")}, wide, "[a][B][b]"},
        {"a mark ends the line but takes none", {text("a"), makeMarkItem(), text("b")}, wide, "[a][b]"},
        {"a long first word overflows its own line", {wrapped("Gloamrushing is fun")}, width("is fun") + 1.0f,
         "[Gloamrushing ][is fun][]"},
        {"zero width puts each word on its own line", {wrapped("a b c")}, 0.0f, "[a ][b ][c][]"},
        {"negative width too", {wrapped("ab cd")}, -50.0f, "[ab ][cd][]"},
    };
    // Whatever the items, lineHeights keeps exactly one entry per line.
    for (const Case& c : cases) {
        const auto block = layout(c.items, c.maxWidth);
        EXPECT_EQ(describe(*block), c.lines) << c.name;
        EXPECT_EQ(block->lineHeights.size(), block->lines.size()) << c.name;
    }
}

// A mark stores x 0 and a y equal to the summed heights of the lines above it.
TEST_F(RichTextTest, MarksRecordTheHeightAbove) {
    const auto first = layout({makeMarkItem(), text("a")}, 100.0f);
    ASSERT_EQ(first->marks.size(), 1u);
    EXPECT_EQ(first->marks[0], (Vec2{0.0f, 0.0f}));

    // Two line breaks of 20 and 30 put the first mark at y 50; the trailing mark ends the line
    // holding "a", so it sits at 50 plus a's height and leaves an empty last line.
    const auto later = layout({makeLineBreakItem(20), makeLineBreakItem(30), makeMarkItem(), text("a"), makeMarkItem()},
                              100.0f);
    ASSERT_EQ(later->marks.size(), 2u);
    EXPECT_EQ(later->marks[0], (Vec2{0.0f, 50.0f}));
    EXPECT_FLOAT_EQ(later->marks[1].y, 50.0f + text("a").height());
    EXPECT_EQ(describe(*later), "[B][B][a][]");
}

TEST_F(RichTextTest, Metrics) {
    // Text height: the font's line height at 18 atlas pixels per size unit, shown at 2/3, plus 2.
    TextStyle style;
    // 36 is 18 atlas pixels times the item size 2, so the line height read below is taken at the
    // scale the big item uses.
    style.size = 36.0f;
    style.align = FontAlignLeft | FontAlignTop;
    gUiFonts[UiFontRegular].applyStyle(style);
    float fontLineHeight = 0.0f;
    gUiFonts[UiFontRegular].stash->verticalMetrics(nullptr, nullptr, &fontLineHeight);
    const TextItem big = makeTextItem("Ag", UiFontRegular, 2.0f, kWhite, TextAlign::Left);
    // Dividing by 1.5 is the 2/3 display scale.
    EXPECT_FLOAT_EQ(big.height(), fontLineHeight / 1.5f + 2.0f);
    EXPECT_GT(big.height(), 24.0f);
    EXPECT_FLOAT_EQ(big.width(), measureText("Ag", UiFontRegular, 2.0f));

    // A line break's height is the number it was made with and its width is fixed at 2; a spacer
    // is the reverse, with the given width and no height.
    EXPECT_EQ(makeLineBreakItem(7).height(), 7.0f);
    EXPECT_EQ(makeLineBreakItem(7).width(), 2.0f);
    EXPECT_EQ(makeSpacerItem(11).width(), 11.0f);
    EXPECT_EQ(makeSpacerItem(11).height(), 0.0f);
    EXPECT_EQ(makeNewLineItem().width() + makeNewLineItem().height(), 0.0f);
    EXPECT_EQ(makeMarkItem().width() + makeMarkItem().height(), 0.0f);

    // A line's width sums its items' widths, and its height is that of its tallest item, here big;
    // an empty line has height 0.
    const TextLine line = {text("a"), makeSpacerItem(10), big};
    EXPECT_FLOAT_EQ(lineWidth(line), width("a") + 10.0f + big.width());
    EXPECT_FLOAT_EQ(lineHeight(line), big.height());
    EXPECT_EQ(lineHeight(TextLine()), 0.0f);

    // A line break after text: its own line of its height and width 2; the block sums the lines.
    const auto block = layout({big, makeLineBreakItem(13)}, 200.0f);
    // Three lines: big's, the break's own line, and the empty line that follows the break.
    ASSERT_EQ(block->lines.size(), 3u);
    EXPECT_FLOAT_EQ(lineWidth(block->lines[1]), 2.0f);
    EXPECT_EQ(block->lineHeights, (std::vector<float>{big.height(), 13.0f, 0.0f}));
    // The block height sums lineHeights; the trailing empty line adds 0.
    EXPECT_FLOAT_EQ(block->height, big.height() + 13.0f);

    // An unwrapped line wider than the maximum widens the block.
    const auto wide = layout({text("a rather long line of text")}, 20.0f);
    EXPECT_FLOAT_EQ(wide->width, width("a rather long line of text"));
}

// Cuts fall after a space so each space stays with the word before it; a word wider than the line
// is kept whole as its own piece, and empty text gives no pieces.
TEST_F(RichTextTest, WrapCutsBehindSpaces) {
    struct Case {
        const char* name;
        std::string text;
        float maxWidth;
        std::vector<std::string> pieces;
    };
    // "no space and fits" uses exactly the text's width, so a piece exactly as wide as maxWidth
    // still counts as fitting.
    const Case cases[] = {
        {"three words, two fit", "alpha beta gamma", width("alpha beta") + 1.0f, {"alpha beta ", "gamma"}},
        {"no space and fits", "unbroken", width("unbroken"), {"unbroken"}},
        {"a trailing space stays", "alpha beta ", width("alpha") + 1.0f, {"alpha ", "beta "}},
        {"a first word wider than the line", "Gloamrushing on", width("on") + 1.0f, {"Gloamrushing ", "on"}},
        {"a later word wider than the line", "on Gloamrushing on", width("on") + 1.0f,
         {"on ", "Gloamrushing ", "on"}},
        {"one word wider than the line", "Gloamrushing", 5.0f, {"Gloamrushing"}},
        {"zero width", "a bb c", 0.0f, {"a ", "bb ", "c"}},
        {"negative width", "a bb", -1.0f, {"a ", "bb"}},
        {"empty text", "", 100.0f, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wrapToTexts(wrapped(c.text), c.maxWidth), c.pieces) << c.name;
    }

    // Every field but the text is copied into the pieces.
    const TextItem item = makeWrappedTextItem("red thin right aligned", UiFontThin, 1.5f, {200, 10, 10, 99},
                                              TextAlign::Right);
    std::vector<TextItem> pieces;
    wrapText(item, pieces, 40.0f);
    ASSERT_GT(pieces.size(), 1u);
    for (const TextItem& piece : pieces) {
        EXPECT_EQ(piece.type, TextItemType::Text);
        EXPECT_EQ(piece.font, UiFontThin);
        EXPECT_EQ(piece.size, 1.5f);
        EXPECT_EQ(piece.colour, (Color{200, 10, 10, 99}));
        EXPECT_EQ(piece.align, TextAlign::Right);
        EXPECT_TRUE(piece.wrap);
    }
}

// For every text and width, no piece is empty, the pieces join back to the original byte for byte,
// including leading and doubled spaces, and any piece too wide for the line holds only one word.
TEST_F(RichTextTest, WrappedPiecesJoinBackAndFitWherePossible) {
    const std::string texts[] = {
        "The quick brown fox jumps over the lazy dog",
        "  leading spaces and  double  spaces ",
        "Supercalifragilisticexpialidocious words wrap",
        "x",
        " ",
        "Gr\xc3\xb6\xc3\x9f" "e und Wei\xc3\x9f" "e",
    };
    // The widths run from impossible (negative, zero, 1) through narrow to wide enough for every
    // text.
    const float widths[] = {-10.0f, 0.0f, 1.0f, 30.0f, 60.0f, 120.0f, 1000.0f};
    for (const std::string& original : texts) {
        for (float maxWidth : widths) {
            std::vector<TextItem> pieces;
            wrapText(wrapped(original), pieces, maxWidth);
            std::string joined;
            for (const TextItem& piece : pieces) {
                EXPECT_FALSE(piece.text.empty()) << original << " at " << maxWidth;
                joined += piece.text;
                // A piece wider than the line holds a single word (and the space behind it).
                std::string word = piece.text;
                while (!word.empty() && word.back() == ' ') {
                    word.pop_back();
                }
                // Searching from index 1 lets an overflowing piece begin with a space without
                // counting that as a second word.
                if (width(word) > maxWidth && !word.empty()) {
                    EXPECT_EQ(word.find(' ', 1), std::string::npos) << '"' << piece.text << "\" at " << maxWidth;
                }
            }
            EXPECT_EQ(joined, original) << "at " << maxWidth;
        }
    }
}

// Drawing multiplies each item's alpha by the opacity and truncates; items are told apart by a
// colour channel of 250 that no other item uses.
TEST_F(RichTextTest, DrawsLinesFromTheTopWithScaledAlpha) {
    const Color first = {250, 10, 10, 200};
    const Color second = {10, 250, 10, 255};
    const Color right = {10, 10, 250, 100};
    // The unwrapped last text is wider than 150, so the block widens beyond the requested width,
    // and the right-aligned "42" is placed against that widened edge.
    const auto block = layout({makeTextItem("Top line", UiFontRegular, 1.0f, first, TextAlign::Left),
                               makeNewLineItem(),
                               makeTextItem("Second", UiFontThin, 2.0f, second, TextAlign::Left),
                               makeTextItem("42", UiFontRegular, 1.0f, right, TextAlign::Right),
                               makeNewLineItem(),
                               makeTextItem("a line wider than the block asked for", UiFontThin, 1.0f, second,
                                            TextAlign::Left)},
                              150.0f);
    ASSERT_EQ(block->lines.size(), 3u);
    ASSERT_GT(block->width, 150.0f);

    const float x = 30.0f;
    const float y = 20.0f;
    block->draw(0.5f, renderer, x, y);
    std::vector<Vertex> topLine;
    std::vector<Vertex> secondLine;
    std::vector<Vertex> rightItem;
    // Red 250 marks the top line and blue 250 the right item; of the green vertices, only those
    // above the second line's bottom are kept, which leaves out the third line drawn in the same
    // colour.
    for (const Vertex& v : renderer.vertices) {
        if (v.colour.r == 250) {
            topLine.push_back(v);
        } else if (v.colour.b == 250) {
            rightItem.push_back(v);
        } else if (v.y < y + block->lineHeights[0] + block->lineHeights[1]) {
            secondLine.push_back(v);
        }
    }
    ASSERT_FALSE(topLine.empty());
    ASSERT_FALSE(secondLine.empty());
    ASSERT_FALSE(rightItem.empty());
    EXPECT_EQ(topLine[0].colour, (Color{250, 10, 10, 100})) << "alpha 200 x 0.5";
    // 255 times 0.5 is 127.5, stored as 127.
    EXPECT_EQ(secondLine[0].colour.a, 127) << "255 x 0.5, truncated";
    // 100 times 0.5 gives 50.
    EXPECT_EQ(rightItem[0].colour.a, 50);

    // The pointer to member lets one lambda take the minimum over either x or y.
    auto minOf = [](const std::vector<Vertex>& vs, float Vertex::*field) {
        float m = INFINITY;
        for (const Vertex& v : vs) m = std::min(m, v.*field);
        return m;
    };
    auto maxOf = [](const std::vector<Vertex>& vs, float Vertex::*field) {
        float m = -INFINITY;
        for (const Vertex& v : vs) m = std::max(m, v.*field);
        return m;
    };
    // Glyph quads start at or below the drawing origin y, within a few pixels of it.
    EXPECT_GE(minOf(topLine, &Vertex::y), y);
    EXPECT_LT(minOf(topLine, &Vertex::y), y + 6.0f);
    EXPECT_NEAR(minOf(topLine, &Vertex::x), x, 3.0f) << "glyph quads carry a small margin";
    // The second line's items share its top edge.
    const float secondTop = y + block->lineHeights[0];
    EXPECT_GE(minOf(secondLine, &Vertex::y), secondTop);
    EXPECT_LT(minOf(secondLine, &Vertex::y), secondTop + 10.0f);
    EXPECT_GE(minOf(rightItem, &Vertex::y), secondTop);
    EXPECT_LT(minOf(rightItem, &Vertex::y), secondTop + 6.0f);
    // The right item ends at the block's (widened) right edge.
    EXPECT_NEAR(maxOf(rightItem, &Vertex::x), x + block->width, 3.0f);
}

// Renders a mixed block for inspection by eye; the outline traces the block's reported width and
// height so the screenshot shows whether the layout box matches the drawn text.
TEST_F(RichTextTest, DrawsOnScreen) {
    gl.beginFrame();
    glClearColor(0.05f, 0.05f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const Color gold = {255, 200, 60, 255};
    const auto block = layout({makeTextItem("WAVES", UiFontRegular, 2.0f, kWhite, TextAlign::Left),
                               makeTextItem("1,234,560", UiFontRegular, 2.0f, gold, TextAlign::Right),
                               makeLineBreakItem(6),
                               makeWrappedTextItem("Collect cubes and diamonds to fill the SUPERBEAM meter, then "
                                                   "unleash it for double points.",
                                                   UiFontThin, 1.25f, kWhite, TextAlign::Left),
                               makeSpacerItem(40),
                               makeTextItem("Best", UiFontThin, 1.0f, gold, TextAlign::Left)},
                              400.0f);
    block->draw(1.0f, renderer, 20.0f, 20.0f);
    renderer.addRectOutline({90, 90, 140, 255}, 20.0f, 20.0f, block->width, block->height);
    renderer.flush();
    ASSERT_TRUE(gl.saveScreenshot(std::string(GLOAMRUSH_SCREENSHOT_DIR) + "/rich_text.png"));
    EXPECT_LE(block->width, 400.0f) << "every wrapped piece fits";
    // The long wrapped text splits at 400, so more than four lines result.
    EXPECT_GT(block->lines.size(), 4u);
}
