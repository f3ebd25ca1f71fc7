// Skyline packing: the atlas is filled bottom-up as a list of levels from left to right.
#include "engine/font_atlas.h"

namespace {

constexpr int kInitialNodeCapacity = 256;

} // namespace

FontAtlas::FontAtlas(int atlasWidth, int atlasHeight) : width(atlasWidth), height(atlasHeight) {
    nodes.reserve(kInitialNodeCapacity);
    // The empty atlas is a single level at y 0 spanning the whole width.
    nodes.push_back({0, 0, short(atlasWidth)});
}

// Walks the levels under [x, x + w) and takes the highest y among them: with levels {x 0, y 10,
// width 20} and {x 20, y 30, width 40}, a 30-wide rectangle at node 0 rests at y 30.
int FontAtlas::restingY(int i, int w, int h) const {
    const int x = nodes[i].x;
    if (x + w > width) {
        return -1;
    }
    int y = nodes[i].y;
    int widthLeft = w;
    while (widthLeft > 0) {
        // The rectangle would reach past the last level, so it has nowhere to rest.
        if (i == int(nodes.size())) {
            return -1;
        }
        if (nodes[i].y > y) {
            y = nodes[i].y;
        }
        // Checked at each level because y only grows as the walk goes on.
        if (y + h > height) {
            return -1;
        }
        widthLeft -= nodes[i].width;
        ++i;
    }
    return y;
}

bool FontAtlas::addRect(int w, int h, int* x, int* y) {
    int bestIndex = -1;
    int bestTop = 0;
    int bestWidth = 0;
    int bestY = 0;
    for (int i = 0; i < int(nodes.size()); ++i) {
        const int restY = restingY(i, w, h);
        if (restY < 0) {
            continue;
        }
        const int top = restY + h;
        // The lowest resulting top edge wins; on a tie the narrower level is chosen, leaving wider
        // levels for wider rectangles.
        if (bestIndex < 0 || top < bestTop || (top == bestTop && nodes[i].width < bestWidth)) {
            bestIndex = i;
            bestTop = top;
            bestWidth = nodes[i].width;
            bestY = restY;
        }
    }
    if (bestIndex < 0) {
        return false;
    }
    *x = nodes[bestIndex].x;
    *y = bestY;
    // The rectangle always starts at the chosen level's left edge.
    addSkylineLevel(bestIndex, *x, bestY, w, h);
    return true;
}

void FontAtlas::insertNode(int index, int x, int y, int w) {
    if (nodes.size() == nodes.capacity()) {
        // Capacity doubles when the vector is full, so a long run of inserts grows the storage
        // only a few times.
        nodes.reserve(nodes.capacity() * 2);
    }
    nodes.insert(nodes.begin() + index, AtlasNode{short(x), short(y), short(w)});
}

void FontAtlas::addSkylineLevel(int index, int x, int y, int w, int h) {
    // The new level covers [x, x + w) at the rectangle's top edge, y + h.
    insertNode(index, x, y + h, w);
    // Trim the levels the new one now covers.
    for (int i = index + 1; i < int(nodes.size()); ++i) {
        // Each following level that begins inside the new one is cut from the left: a new level at
        // x 0 with width 30 turns {x 20, width 40} into {x 30, width 30}.
        const int previousEnd = nodes[i - 1].x + nodes[i - 1].width;
        if (nodes[i].x >= previousEnd) {
            break;
        }
        const int shrink = previousEnd - nodes[i].x;
        nodes[i].x = short(nodes[i].x + shrink);
        nodes[i].width = short(nodes[i].width - shrink);
        // A level that is only partly covered ends the trim; one covered completely is removed and
        // the walk goes on with the next.
        if (nodes[i].width > 0) {
            break;
        }
        nodes.erase(nodes.begin() + i);
        --i;
    }
    // Merge neighbouring levels of equal height.
    for (int i = 0; i + 1 < int(nodes.size()); ++i) {
        // Merging equal heights keeps the level list short, since addRect tries every level for
        // each rectangle.
        if (nodes[i].y == nodes[i + 1].y) {
            nodes[i].width = short(nodes[i].width + nodes[i + 1].width);
            nodes.erase(nodes.begin() + i + 1);
            --i;
        }
    }
}

void FontAtlas::expand(int newWidth, int newHeight) {
    if (newWidth > width) {
        // The new strip on the right starts empty as its own level at y 0.
        insertNode(int(nodes.size()), width, 0, newWidth - width);
    }
    // Extra height needs no new level, since restingY checks y against height.
    width = newWidth;
    height = newHeight;
}

void FontAtlas::reset(int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
    nodes.clear();
    // Same single full-width level the constructor makes.
    nodes.push_back({0, 0, short(newWidth)});
}

// Returns 0 for an empty atlas.
int FontAtlas::highestLevel() const {
    int highest = 0;
    for (const AtlasNode& node : nodes) {
        if (node.y > highest) {
            highest = node.y;
        }
    }
    return highest;
}
