// String lookup with placeholders and number formatting for the chosen language.
#include "text/format.h"

#include "text/language.h"

#include <algorithm>
#include <cstdio>

char gFormatBuffer[kFormatBufferSize];

namespace {

// Where an argument goes in the table text.
struct Placement {
    std::size_t at;
    std::size_t keyLength;
    std::size_t argument;
};

std::string placeholderKey(std::size_t index) {
    std::snprintf(gFormatBuffer, sizeof gFormatBuffer, "{%zu}", index);
    return gFormatBuffer;
}

// The first occurrence of each argument's key in the table text, in text order. Keys never
// overlap: each holds exactly one "{".
std::vector<Placement> findPlacements(const std::string& text, std::size_t argumentCount) {
    std::vector<Placement> placements;
    for (std::size_t i = 0; i < argumentCount; ++i) {
        const std::string key = placeholderKey(i);
        const std::size_t at = text.find(key);
        if (at != std::string::npos) {
            placements.push_back({at, key.size(), i});
        }
    }
    std::sort(placements.begin(), placements.end(),
              [](const Placement& a, const Placement& b) { return a.at < b.at; });
    return placements;
}

} // namespace

std::string getString(StringId id) {
    return formatString(id, {});
}

std::string getString(StringId id, const std::string& arg0) {
    return formatString(id, {arg0});
}

std::string getString(StringId id, const std::string& arg0, const std::string& arg1) {
    return formatString(id, {arg0, arg1});
}

std::string formatString(StringId id, const std::vector<std::string>& args) {
    const std::string& text = (*gStrings)[id];
    // Keys are found in the table text only, so an argument holding "{1}" is shown as it is.
    std::string result;
    std::size_t copied = 0;
    for (const Placement& placement : findPlacements(text, args.size())) {
        result.append(text, copied, placement.at - copied);
        result += args[placement.argument];
        copied = placement.at + placement.keyLength;
    }
    result.append(text, copied, std::string::npos);
    return result;
}

std::string formatNumber(std::int64_t value, bool grouping) {
    std::snprintf(gFormatBuffer, sizeof gFormatBuffer, "%lld", static_cast<long long>(value));
    std::string text = gFormatBuffer;
    if (!grouping || (value >= -999 && value <= 999)) {
        return text;
    }
    // Right to left, so each insertion leaves the positions still to come unchanged.
    const std::ptrdiff_t firstDigit = value < 0 ? 1 : 0;
    for (std::ptrdiff_t at = std::ptrdiff_t(text.size()) - 3; at > firstDigit; at -= 3) {
        text.insert(std::size_t(at), gThousandsSeparator);
    }
    return text;
}
