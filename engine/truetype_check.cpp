// TrueType table directory and table size checks.
#include "engine/truetype_check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kOffsetTableSize = 12;
constexpr std::size_t kTableRecordSize = 16;
constexpr std::size_t kHeadMinSize = 54;   // indexToLocFormat sits at 50
constexpr std::size_t kHheaMinSize = 36;   // numberOfHMetrics sits at 34
constexpr std::size_t kMaxpMinSize = 6;    // numGlyphs sits at 4
constexpr std::size_t kKernHeaderSize = 18;

struct TableSpan {
    std::size_t offset = 0;
    std::size_t length = 0;
    bool present = false;
};

struct FontTables {
    TableSpan cmap, head, hhea, hmtx, maxp, loca, glyf, kern;
};

std::uint32_t read16(const unsigned char* p) {
    return std::uint32_t(p[0]) << 8 | p[1];
}

std::uint32_t read32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Where the first font's offset table starts; false for a collection pointing outside the data.
bool findFontStart(const unsigned char* data, std::size_t size, std::size_t* start) {
    *start = 0;
    if (size >= 4 && std::memcmp(data, "ttcf", 4) == 0) {
        if (size < 16) {
            return false;
        }
        *start = read32(data + 12);
    }
    return *start <= size && size - *start >= kOffsetTableSize;
}

TableSpan* tableFor(FontTables& tables, const unsigned char* tag) {
    static const char* const kTags[] = {"cmap", "head", "hhea", "hmtx", "maxp", "loca", "glyf", "kern"};
    TableSpan* const spans[] = {&tables.cmap, &tables.head, &tables.hhea, &tables.hmtx,
                                &tables.maxp, &tables.loca, &tables.glyf, &tables.kern};
    for (int i = 0; i < 8; ++i) {
        if (std::memcmp(tag, kTags[i], 4) == 0) {
            return spans[i];
        }
    }
    return nullptr;
}

bool readDirectory(const unsigned char* data, std::size_t size, std::size_t start, FontTables& tables) {
    const std::size_t tableCount = read16(data + start + 4);
    if ((size - start - kOffsetTableSize) / kTableRecordSize < tableCount) {
        return false;
    }
    for (std::size_t i = 0; i < tableCount; ++i) {
        const unsigned char* record = data + start + kOffsetTableSize + i * kTableRecordSize;
        const std::size_t offset = read32(record + 8);
        const std::size_t length = read32(record + 12);
        if (offset > size || length > size - offset) {
            return false;
        }
        TableSpan* span = tableFor(tables, record);
        if (span != nullptr && !span->present) {
            *span = {offset, length, true};
        }
    }
    return true;
}

// A format 4 segment map: the binary search the parser runs over its end codes must stay inside
// the segments, and every glyph array a segment points into must lie inside the subtable.
bool segmentMapInBounds(const unsigned char* table, std::size_t available) {
    if (available < 14) {
        return false;
    }
    // The lookup always reads one segment, even from an empty map.
    const std::uint64_t segments = read16(table + 6) >> 1;
    if (segments == 0 || available < 16 + 8 * segments) {
        return false;
    }
    // The farthest segment the search can land on: the range shift, then every halving of the
    // search range.
    std::uint64_t reach = read16(table + 12) >> 1;
    for (std::uint32_t range = read16(table + 8) >> 1; range > 1;) {
        range >>= 1;
        reach += range;
    }
    if (reach >= segments) {
        return false;
    }
    for (std::uint64_t i = 0; i < segments; ++i) {
        const std::uint64_t end = read16(table + 14 + 2 * i);
        const std::uint64_t start = read16(table + 16 + 2 * segments + 2 * i);
        const std::uint64_t rangeOffset = read16(table + 16 + 6 * segments + 2 * i);
        if (rangeOffset != 0 && start <= end &&
            16 + 6 * segments + 2 * i + rangeOffset + 2 * (end - start) + 2 > available) {
            return false;
        }
    }
    return true;
}

// The part of a cmap subtable the parser's lookup reads, for each format it maps; other formats
// map nothing.
bool cmapSubtableInBounds(const unsigned char* table, std::size_t available) {
    const std::uint32_t format = read16(table);
    if (format == 0) {
        return read16(table + 2) <= available;
    }
    if (format == 6) {
        return available >= 10 && 10 + 2 * std::uint64_t(read16(table + 8)) <= available;
    }
    if (format == 4) {
        return segmentMapInBounds(table, available);
    }
    if (format == 12 || format == 13) {
        return available >= 16 && 16 + 12 * std::uint64_t(read32(table + 12)) <= available;
    }
    return true;
}

bool cmapInBounds(const unsigned char* data, const TableSpan& cmap) {
    if (cmap.length < 4) {
        return false;
    }
    const std::size_t subtables = read16(data + cmap.offset + 2);
    if ((cmap.length - 4) / 8 < subtables) {
        return false;
    }
    for (std::size_t i = 0; i < subtables; ++i) {
        const std::size_t subtable = read32(data + cmap.offset + 4 + i * 8 + 4);
        if (subtable > cmap.length || cmap.length - subtable < 4 ||
            !cmapSubtableInBounds(data + cmap.offset + subtable, cmap.length - subtable)) {
            return false;
        }
    }
    return true;
}

bool metricsInBounds(const unsigned char* data, const FontTables& tables, std::size_t glyphCount) {
    const std::size_t longMetrics = read16(data + tables.hhea.offset + 34);
    if (longMetrics == 0) {
        return false;   // glyphs past the long metrics take the advance of the last one
    }
    std::size_t needed = longMetrics * 4;
    if (glyphCount > longMetrics) {
        needed += (glyphCount - longMetrics) * 2;
    }
    return tables.hmtx.length >= needed;
}

bool glyphLocationsInBounds(const unsigned char* data, const FontTables& tables, std::size_t glyphCount) {
    if (!tables.glyf.present) {
        return true; // outlines of another kind, checked by the parser itself
    }
    if (!tables.loca.present) {
        return false;
    }
    const bool longOffsets = read16(data + tables.head.offset + 50) != 0;
    const std::size_t entrySize = longOffsets ? 4 : 2;
    if (tables.loca.length / entrySize < glyphCount + 1) {
        return false;
    }
    const unsigned char* loca = data + tables.loca.offset;
    for (std::size_t i = 0; i <= glyphCount; ++i) {
        const std::size_t location = longOffsets ? read32(loca + i * 4) : read16(loca + i * 2) * 2u;
        if (location > tables.glyf.length) {
            return false;
        }
    }
    return true;
}

// Walks every outline the way the parser reads it: it trusts point counts, flags and component
// records, so each must stay inside the glyph table, and compound glyphs must not nest forever.
class OutlineCheck {
public:
    OutlineCheck(const unsigned char* data, const FontTables& tables, std::size_t glyphCount)
        : glyf(data + tables.glyf.offset),
          glyfLength(tables.glyf.length),
          loca(data + tables.loca.offset),
          longOffsets(read16(data + tables.head.offset + 50) != 0),
          states(glyphCount, Unchecked),
          extents(glyphCount, 0.0f) {}

    bool allInBounds() {
        for (std::size_t glyph = 0; glyph < states.size(); ++glyph) {
            if (!glyphInBounds(glyph, 0)) {
                return false;
            }
        }
        return true;
    }

private:
    enum State : unsigned char { Unchecked, Checking, Checked };
    static constexpr int kMostNesting = 32;
    // The parser stores outline points as 16-bit values, compound ones after transforming them.
    static constexpr float kMostCoordinate = 32767.0f;

    std::size_t location(std::size_t glyph) const {
        return longOffsets ? read32(loca + glyph * 4) : read16(loca + glyph * 2) * 2u;
    }

    bool glyphInBounds(std::size_t glyph, int depth) {
        if (states[glyph] == Checked) {
            return true;
        }
        if (states[glyph] == Checking || depth > kMostNesting) {
            return false;
        }
        states[glyph] = Checking;
        const std::size_t start = location(glyph);
        bool inBounds = true;
        if (start != location(glyph + 1)) {
            const unsigned char* outline = glyf + start;
            const std::size_t available = glyfLength - start;
            if (available < 10) {
                inBounds = false;
            } else {
                const int contours = std::int16_t(read16(outline));
                inBounds = contours >= 0 ? simpleInBounds(outline, available, contours, &extents[glyph])
                                         : compoundInBounds(outline, available, depth, &extents[glyph]);
            }
        }
        states[glyph] = Checked;
        return inBounds;
    }

    // The largest distance from the origin one axis of the points reaches, summing deltas in
    // 16 bits as the parser does; advances position past the axis.
    static float axisExtent(const unsigned char* outline, const std::vector<unsigned char>& pointFlags,
                            unsigned shortBit, unsigned sameBit, std::size_t* position) {
        std::int16_t value = 0;
        float most = 0.0f;
        for (const unsigned char flags : pointFlags) {
            if (flags & shortBit) {
                const int delta = outline[(*position)++];
                value = std::int16_t((flags & sameBit) ? value + delta : value - delta);
            } else if (!(flags & sameBit)) {
                value = std::int16_t(value + std::int16_t(read16(outline + *position)));
                *position += 2;
            }
            most = std::max(most, std::fabs(float(value)));
        }
        return most;
    }

    static bool simpleInBounds(const unsigned char* outline, std::size_t available, int contours,
                               float* extent) {
        if (contours == 0) {
            return true;
        }
        std::size_t position = 10 + 2 * std::size_t(contours);
        if (position + 2 > available) {
            return false;
        }
        // Contour ends rise strictly, as the parser walks contours in order.
        for (int i = 1; i < contours; ++i) {
            if (read16(outline + 10 + 2 * i) <= read16(outline + 8 + 2 * i)) {
                return false;
            }
        }
        const std::size_t points = read16(outline + position - 2) + 1u;
        const bool lastContourSinglePoint =
            contours == 1 ? points == 1 : read16(outline + position - 4) + 2u == points;
        position += 2 + read16(outline + position);
        std::size_t coordinateBytes = 0;
        unsigned char flags = 0;
        std::vector<unsigned char> pointFlags;
        for (std::size_t point = 0; point < points;) {
            if (position >= available) {
                return false;
            }
            flags = outline[position++];
            std::size_t repeat = 1;
            if (flags & 8) {
                if (position >= available) {
                    return false;
                }
                repeat += outline[position++];
            }
            if (repeat > points - point) {
                repeat = points - point;
            }
            const std::size_t xBytes = (flags & 2) ? 1 : (flags & 16) ? 0 : 2;
            const std::size_t yBytes = (flags & 4) ? 1 : (flags & 32) ? 0 : 2;
            coordinateBytes += (xBytes + yBytes) * repeat;
            pointFlags.insert(pointFlags.end(), repeat, flags);
            point += repeat;
        }
        // The parser looks one point ahead of a contour that starts off the curve: a last
        // contour of a single such point sends it past the outline.
        if (lastContourSinglePoint && !(flags & 1)) {
            return false;
        }
        if (position > available || coordinateBytes > available - position) {
            return false;
        }
        const float xExtent = axisExtent(outline, pointFlags, 2, 16, &position);
        *extent = std::max(xExtent, axisExtent(outline, pointFlags, 4, 32, &position));
        return true;
    }

    // The parser moves and scales each component's points and stores them in 16 bits: the
    // results must fit.
    bool compoundInBounds(const unsigned char* outline, std::size_t available, int depth, float* extent) {
        std::size_t position = 10;
        bool more = true;
        while (more) {
            if (position + 4 > available) {
                return false;
            }
            const std::uint32_t flags = read16(outline + position);
            const std::size_t component = read16(outline + position + 2);
            position += 4;
            // x' = m (a x + c y + e), y' = n (b x + d y + f), m and n the column lengths.
            float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, e = 0.0f, f = 0.0f;
            const std::size_t argumentBytes = (flags & 2) ? ((flags & 1) ? 4 : 2) : 0;
            const std::size_t scaleBytes = (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
            if (position + argumentBytes + scaleBytes > available) {
                return false;
            }
            const unsigned char* values = outline + position;
            if (argumentBytes == 4) {
                e = std::int16_t(read16(values));
                f = std::int16_t(read16(values + 2));
            } else if (argumentBytes == 2) {
                e = std::int8_t(values[0]);
                f = std::int8_t(values[1]);
            }
            const unsigned char* scale = values + argumentBytes;
            auto fraction = [](const unsigned char* p) { return float(std::int16_t(read16(p))) / 16384.0f; };
            if (scaleBytes == 2) {
                a = d = fraction(scale);
            } else if (scaleBytes == 4) {
                a = fraction(scale);
                d = fraction(scale + 2);
            } else if (scaleBytes == 8) {
                a = fraction(scale);
                b = fraction(scale + 2);
                c = fraction(scale + 4);
                d = fraction(scale + 6);
            }
            position += argumentBytes + scaleBytes;
            // Components past the glyph count are skipped by the parser.
            if (component < states.size()) {
                if (!glyphInBounds(component, depth + 1)) {
                    return false;
                }
                const float reach = extents[component];
                const float m = std::sqrt(a * a + b * b);
                const float n = std::sqrt(c * c + d * d);
                const float xReach = m * ((std::fabs(a) + std::fabs(c)) * reach + std::fabs(e));
                const float yReach = n * ((std::fabs(b) + std::fabs(d)) * reach + std::fabs(f));
                if (xReach > kMostCoordinate || yReach > kMostCoordinate) {
                    return false;
                }
                *extent = std::max(*extent, std::max(xReach, yReach));
            }
            more = (flags & 32) != 0;
        }
        return true;
    }

    const unsigned char* glyf;
    std::size_t glyfLength;
    const unsigned char* loca;
    bool longOffsets;
    std::vector<State> states;
    std::vector<float> extents;   // per glyph: the largest coordinate its points reach
};

bool outlinesInBounds(const unsigned char* data, const FontTables& tables, std::size_t glyphCount) {
    if (!tables.glyf.present) {
        return true;
    }
    OutlineCheck check(data, tables, glyphCount);
    return check.allInBounds();
}

bool kerningInBounds(const unsigned char* data, const TableSpan& kern) {
    if (!kern.present) {
        return true;
    }
    if (kern.length < 4) {
        return false;
    }
    const unsigned char* table = data + kern.offset;
    if (read16(table + 2) < 1) {
        return true; // no subtable: the parser reads nothing further
    }
    if (kern.length < kKernHeaderSize) {
        return false;
    }
    if (read16(table + 8) != 1) {
        return true; // a coverage the parser ignores
    }
    return (kern.length - kKernHeaderSize) / 6 >= read16(table + 10);
}

} // namespace

bool isTrueTypeDataInBounds(const unsigned char* data, std::size_t size) {
    std::size_t start = 0;
    if (data == nullptr || !findFontStart(data, size, &start)) {
        return false;
    }
    FontTables tables;
    if (!readDirectory(data, size, start, tables)) {
        return false;
    }
    if (!tables.cmap.present || !tables.hmtx.present || tables.head.length < kHeadMinSize ||
        tables.hhea.length < kHheaMinSize || tables.maxp.length < kMaxpMinSize) {
        return false;
    }
    const std::size_t glyphCount = read16(data + tables.maxp.offset + 4);
    return cmapInBounds(data, tables.cmap) && metricsInBounds(data, tables, glyphCount) &&
           glyphLocationsInBounds(data, tables, glyphCount) &&
           outlinesInBounds(data, tables, glyphCount) && kerningInBounds(data, tables.kern);
}
