// Looking up the chosen language's texts with "{0}" and "{1}" filled in, and grouped numbers.
#pragma once

#include "text/strings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::size_t kFormatBufferSize = 512;

// Scratch space of the formatting below; copied out at once, so nothing points into it.
extern char gFormatBuffer[kFormatBufferSize];

// The text of id in the chosen language.
std::string getString(StringId id);
// The text with "{0}" filled.
std::string getString(StringId id, const std::string& arg0);
// The text with "{0}" and "{1}" filled.
std::string getString(StringId id, const std::string& arg0, const std::string& arg1);
// The text with the first "{i}" of the table text replaced by args[i], for every argument.
// Arguments are inserted as they are: a key inside an argument is never filled. A key without
// an argument stays; an argument without a key is left out.
std::string formatString(StringId id, const std::vector<std::string>& args);
// Decimal text of value; with grouping, gThousandsSeparator between groups of three digits.
std::string formatNumber(std::int64_t value, bool grouping);
