// Rich-text items, word wrap, line layout and drawing of the laid-out block.
#include "text/rich_text.h"

#include "engine/font.h"
#include "engine/renderer.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// Width of a LineBreak item, so an otherwise empty line still has extent.
constexpr float kLineBreakWidth = 2.0f;
// Added below every text line's font line height.
constexpr float kTextLineGap = 2.0f;

// The font's line height in screen units at the given UI text size; 0 without a usable font.
float uiLineHeight(int font, float size) {
    // An index outside the UI font table or a font without a stash gives 0. The size is scaled for
    // the atlas and the style applied before the metrics are read, and the result is divided by
    // the oversampling factor to return to screen units.
    if (font < 0 || font >= kUiFontCount || gUiFonts[font].stash == nullptr) {
        return 0.0f;
    }
    TextStyle style;
    style.size = size * kUiTextAtlasScale;
    style.align = FontAlignLeft | FontAlignTop;
    style.spacing = 0.0f;
    style.blur = 0.0f;
    gUiFonts[font].applyStyle(style);
    float height = 0.0f;
    gUiFonts[font].stash->verticalMetrics(nullptr, nullptr, &height);
    return height / kUiTextOversampling;
}

// Fields other than type and value keep TextItem's defaults.
TextItem makeKind(TextItemType type, float value) {
    TextItem item;
    item.type = type;
    item.value = value;
    return item;
}

TextItem makeText(const std::string& text, int font, float size, const Color& colour, TextAlign align, bool wrap) {
    TextItem item;
    item.type = TextItemType::Text;
    item.text = text;
    item.font = font;
    item.size = size;
    item.colour = colour;
    item.align = align;
    item.wrap = wrap;
    return item;
}

// Cuts by bytes and measures a copy of the first length bytes.
float measureTextPrefix(const TextItem& item, const std::string& text, std::size_t length) {
    return measureText(text.substr(0, length).c_str(), item.font, item.size);
}

void appendPiece(const TextItem& item, std::string text, std::vector<TextItem>& out) {
    TextItem piece = item;
    piece.text = std::move(text);
    out.push_back(std::move(piece));
}

// The factor is clamped to 0..1 and the product truncated: alpha 255 at 0.3 gives 76, and any
// factor above 1 leaves alpha unchanged.
std::uint8_t scaledAlpha(std::uint8_t alpha, float factor) {
    const float clamped = std::min(std::max(factor, 0.0f), 1.0f);
    return std::uint8_t(float(alpha) * clamped);
}

} // namespace

// Text is measured again on every call; NewLine and Mark take no width.
float TextItem::width() const {
    switch (type) {
    case TextItemType::Text:
        return measureText(text.c_str(), font, size);
    case TextItemType::LineBreak:
        return kLineBreakWidth;
    case TextItemType::Spacer:
        return value;
    default:
        return 0.0f;
    }
}

// A line holding only spacers is 0 high.
float TextItem::height() const {
    switch (type) {
    case TextItemType::Text:
        return uiLineHeight(font, size) + kTextLineGap;
    case TextItemType::LineBreak:
        return value;
    default:
        return 0.0f;
    }
}

TextItem makeTextItem(const std::string& text, int font, float size, const Color& colour, TextAlign align) {
    return makeText(text, font, size, colour, align, false);
}

TextItem makeWrappedTextItem(const std::string& text, int font, float size, const Color& colour, TextAlign align) {
    return makeText(text, font, size, colour, align, true);
}

TextItem makeLineBreakItem(float height) { return makeKind(TextItemType::LineBreak, height); }

TextItem makeSpacerItem(float width) { return makeKind(TextItemType::Spacer, width); }

TextItem makeNewLineItem() { return makeKind(TextItemType::NewLine, 0.0f); }

TextItem makeMarkItem() { return makeKind(TextItemType::Mark, 0.0f); }

float lineWidth(const TextLine& line) {
    float width = 0.0f;
    for (const TextItem& item : line) {
        width += item.width();
    }
    return width;
}

// An empty line measures 0.
float lineHeight(const TextLine& line) {
    float height = 0.0f;
    for (const TextItem& item : line) {
        height = std::max(height, item.height());
    }
    return height;
}

// Greedy wrap on single spaces: the candidate grows word by word while it fits, and a piece is cut
// before the first word that does not. With "ab cd ef" where only "ab cd" fits, the pieces are "ab
// cd " and "ef". Empty text gives no pieces.
void wrapText(TextItem item, std::vector<TextItem>& out, float maxWidth) {
    std::string rest = item.text;
    std::size_t start = 0;
    while (!rest.empty()) {
        const std::size_t space = rest.find(' ', start);
        const bool lastWord = space == std::string::npos;
        const std::size_t candidateEnd = lastWord ? rest.size() : space;
        // The candidate is measured without the space behind it; the piece keeps that space.
        const bool fits = measureTextPrefix(item, rest, candidateEnd) <= maxWidth;
        std::size_t cut = 0;
        if (lastWord && fits) {
            cut = rest.size();
        } else if (fits) {
            // Moves past the space so the next search finds the end of the following word.
            start = candidateEnd + 1;
            continue;
        } else if (start > 0) {
            // Ends the piece just after the space behind the last word that fitted.
            cut = start;
        } else {
            // Even the first word is too wide: it gets a piece of its own and overflows.
            cut = std::min(candidateEnd + 1, rest.size());
        }
        appendPiece(item, rest.substr(0, cut), out);
        rest.erase(0, cut);
        start = 0;
    }
}

// The caller owns the returned block. Spacers and unwrapped text stay on the current line; every
// other item first closes a non-empty line. Each wrapped piece closes its own line, which can
// leave a trailing empty line of height 0.
TextBlock* layoutText(const std::vector<TextItem>& items, float maxWidth) {
    TextBlock* block = new TextBlock();
    block->lines.emplace_back();
    for (const TextItem& item : items) {
        const bool continuesLine =
            item.type == TextItemType::Spacer || (item.type == TextItemType::Text && !item.wrap);
        if (!continuesLine && !block->lines.back().empty()) {
            block->lines.emplace_back();
        }
        switch (item.type) {
        case TextItemType::Text:
            // Wrapped text that fits stays whole on its fresh line, and a following unwrapped item
            // joins that line.
            if (!item.wrap || item.width() <= maxWidth) {
                block->lines.back().push_back(item);
            } else {
                std::vector<TextItem> pieces;
                wrapText(item, pieces, maxWidth);
                for (TextItem& piece : pieces) {
                    block->lines.back().push_back(std::move(piece));
                    block->lines.emplace_back();
                }
            }
            break;
        case TextItemType::LineBreak:
            block->lines.back().push_back(item);
            block->lines.emplace_back();
            break;
        case TextItemType::Spacer:
            block->lines.back().push_back(item);
            break;
        // The mark's y is the total height of all lines so far, which is the top of the line just
        // opened; x is always 0.
        case TextItemType::Mark: {
            float heightSoFar = 0.0f;
            for (const TextLine& line : block->lines) {
                heightSoFar += lineHeight(line);
            }
            block->marks.push_back({0.0f, heightSoFar});
            break;
        }
        default:
            break; // NewLine: ending the line was all it asked for
        }
    }
    // Width starts at maxWidth and only grows, through unwrapped text or a single word wider than
    // maxWidth.
    block->width = maxWidth;
    block->height = 0.0f;
    for (const TextLine& line : block->lines) {
        const float height = lineHeight(line);
        block->width = std::max(block->width, lineWidth(line));
        block->height += height;
        block->lineHeights.push_back(height);
    }
    return block;
}

// Right-aligned text is set against the block's right edge at x + width, whatever the pen; every
// item moves the pen by its width, but only text draws.
void TextBlock::draw(float alpha, Renderer& renderer, float x, float y) const {
    float top = y;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        float pen = x;
        for (const TextItem& item : lines[i]) {
            const float itemWidth = item.width();
            if (item.type == TextItemType::Text) {
                Color colour = item.colour;
                colour.a = scaledAlpha(colour.a, alpha);
                const float left = item.align == TextAlign::Right ? x + width - itemWidth : pen;
                drawText(renderer, item.text.c_str(), item.size, item.font, colour, left, top);
            }
            pen += itemWidth;
        }
        // Each line moves down by the height stored for it by layoutText.
        top += i < lineHeights.size() ? lineHeights[i] : 0.0f;
    }
}
