// TrueType table directory and table size checks.
#include "engine/truetype_check.h"

#include <cstdint>
#include <cstring>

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
        if (subtable > cmap.length || cmap.length - subtable < 4) {
            return false;
        }
    }
    return true;
}

bool metricsInBounds(const unsigned char* data, const FontTables& tables, std::size_t glyphCount) {
    const std::size_t longMetrics = read16(data + tables.hhea.offset + 34);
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
           glyphLocationsInBounds(data, tables, glyphCount) && kerningInBounds(data, tables.kern);
}
