// UTF-8 decoding automaton: byte classes, then state transitions.
#include "engine/utf8.h"

namespace {

// The first 256 entries give each byte a class; the entries after them are indexed by state plus
// class, so a state value is itself the offset of its row of transitions.
const unsigned char kUtf8Table[] = {
    // Byte classes.
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    8, 8, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    10, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 3, 3, 11, 6, 6, 6, 5, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    // Transitions: state + class -> state.
    0, 12, 24, 36, 60, 96, 84, 12, 12, 12, 48, 72, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,
    12, 0, 12, 12, 12, 12, 12, 0, 12, 0, 12, 12, 12, 24, 12, 12, 12, 12, 12, 24, 12, 24, 12, 12,
    12, 12, 12, 12, 12, 12, 12, 24, 12, 12, 12, 12, 12, 24, 12, 12, 12, 12, 12, 12, 12, 24, 12, 12,
    12, 12, 12, 12, 12, 12, 12, 36, 12, 36, 12, 12, 12, 36, 12, 12, 12, 12, 12, 36, 12, 36, 12, 12,
    12, 36, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,
};

} // namespace

std::uint32_t decodeUtf8(std::uint32_t* state, std::uint32_t* codepoint, unsigned char byte) {
    // Inside a sequence each byte adds its low six bits below the bits gathered so far; at a
    // sequence start, shifting 0xff right by the class masks off the lead byte's marker bits.
    const std::uint32_t type = kUtf8Table[byte];
    *codepoint = (*state != kUtf8Accept) ? (byte & 0x3fu) | (*codepoint << 6) : (0xffu >> type) & byte;
    *state = kUtf8Table[256 + *state + type];
    return *state;
}

bool nextUtf8Codepoint(std::uint32_t* state, std::uint32_t* codepoint, unsigned char byte) {
    // The state before this byte tells whether a rejection came from the byte itself or from the
    // sequence it interrupted.
    const std::uint32_t before = *state;
    if (decodeUtf8(state, codepoint, byte) == kUtf8Accept) {
        return true;
    }
    if (*state != kUtf8Reject) {
        return false;
    }
    *state = kUtf8Accept;
    // Rejected straight from the accept state, the byte is invalid on its own and is dropped.
    if (before == kUtf8Accept) {
        return false; // the byte cannot start a sequence
    }
    // The interrupting byte is decoded again from a fresh start: after a lead byte, an ASCII byte
    // rejects the first pass, then returns true here.
    if (decodeUtf8(state, codepoint, byte) == kUtf8Accept) {
        return true;
    }
    // If it fails even as a start, the state is reset so the next byte begins cleanly.
    if (*state == kUtf8Reject) {
        *state = kUtf8Accept;
    }
    return false;
}
