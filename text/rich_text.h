// Rich text: flat lists of text runs, gaps, spacers, new lines and marks, laid out with word
// wrap into a block of lines that its builder keeps, draws each frame and deletes.
#pragma once

#include "engine/types.h"
#include "text/ui_text.h"

#include <string>
#include <vector>

class Renderer;

enum class TextItemType : int {
    Text = 0,
    LineBreak = 1, // a vertical gap on a line of its own
    Spacer = 2,    // a horizontal gap
    NewLine = 3,
    Mark = 4,      // records the height laid out before it
};

enum class TextAlign : int {
    Left = 0,
    Right = 1, // drawn against the right edge of the block
};

struct TextItem {
    TextItemType type = TextItemType::Text;
    std::string text;                    // Text items only
    int font = UiFontThin;               // UiFont
    float size = 1.0f;                   // in units of 12 screen units
    Color colour = {255, 255, 255, 255};
    TextAlign align = TextAlign::Left;
    bool wrap = false;                   // starts a new line and may be split at spaces
    float value = 0.0f;                  // LineBreak height, Spacer width

    // Text: its width in its font and size; LineBreak 2; Spacer its value; others 0.
    float width() const;
    // Text: the font's line height plus 2; LineBreak its value; others 0.
    float height() const;
};

using TextLine = std::vector<TextItem>;

// Made by layoutText with new; the caller owns and deletes it. Immutable once made.
struct TextBlock {
    std::vector<Vec2> marks;          // per Mark item: (0, height of the lines before it)
    std::vector<TextLine> lines;
    std::vector<float> lineHeights;
    float width = 0.0f;               // the maximum width, or the widest line when wider
    float height = 0.0f;

    // Draws the lines from (x, y) down, each text's alpha scaled by alpha (0 to 1).
    void draw(float alpha, Renderer& renderer, float x, float y) const;
};

TextItem makeTextItem(const std::string& text, int font, float size, const Color& colour, TextAlign align);
TextItem makeWrappedTextItem(const std::string& text, int font, float size, const Color& colour, TextAlign align);
TextItem makeLineBreakItem(float height);
TextItem makeSpacerItem(float width);
TextItem makeNewLineItem();
TextItem makeMarkItem();

// Sum of the items' widths.
float lineWidth(const TextLine& line);
// Largest of the items' heights; 0 for an empty line.
float lineHeight(const TextLine& line);

// Appends copies of item holding, in order, pieces of its text cut behind spaces so that each
// fits maxWidth. The pieces are never empty and join back to the whole text; a word wider than
// maxWidth (any word when maxWidth <= 0) ends its piece and overflows.
void wrapText(TextItem item, std::vector<TextItem>& out, float maxWidth);
// Lays the items out in lines no wider than maxWidth where wrapped text allows.
TextBlock* layoutText(const std::vector<TextItem>& items, float maxWidth);
