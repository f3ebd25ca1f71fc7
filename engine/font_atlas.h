// The skyline packer that places glyph rectangles in a font atlas texture.
#pragma once

#include <vector>

// One level of the skyline: the span [x, x + width) is filled up to y.
struct AtlasNode {
    short x;
    short y;
    short width;
};

class FontAtlas {
public:
    FontAtlas(int width, int height);

    // Reserves a w x h rectangle where its top edge ends lowest; false when none fits.
    bool addRect(int w, int h, int* x, int* y);
    // Makes room to the right and below; the placed rectangles stay where they are.
    void expand(int newWidth, int newHeight);
    // Forgets every rectangle.
    void reset(int newWidth, int newHeight);
    // The highest filled row: the lowest free y over the whole width.
    int highestLevel() const;

    int width;
    int height;
    std::vector<AtlasNode> nodes;

private:
    // The y at which a w x h rectangle starting at node i's x would rest; -1 when it does not fit.
    int restingY(int i, int w, int h) const;
    void insertNode(int index, int x, int y, int w);
    void addSkylineLevel(int index, int x, int y, int w, int h);
};
