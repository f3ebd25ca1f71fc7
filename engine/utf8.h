// Byte-at-a-time UTF-8 decoding with Bjoern Hoehrmann's table-driven automaton.
#pragma once

#include <cstdint>

constexpr std::uint32_t kUtf8Accept = 0;
constexpr std::uint32_t kUtf8Reject = 12;

// Feeds one byte: returns the new state, which is kUtf8Accept when *codepoint is complete and
// kUtf8Reject when the bytes so far are not valid UTF-8 (the state then stays rejected).
std::uint32_t decodeUtf8(std::uint32_t* state, std::uint32_t* codepoint, unsigned char byte);

// Like decodeUtf8, but recovers from invalid input: a rejected sequence is dropped and a byte
// that broke it off is decoded again as the start of the next one. True when *codepoint is a
// complete code point.
bool nextUtf8Codepoint(std::uint32_t* state, std::uint32_t* codepoint, unsigned char byte);
