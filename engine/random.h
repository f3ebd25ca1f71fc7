// The process-wide 15-bit random generator every random draw of the game goes through.
#pragma once

#include <vector>

constexpr int kRandomMax = 32767;

// The generator's state. The game draws from one process-wide stream; a caller whose draws must
// repeat whatever else draws, on any thread (the asset tool composing tracks at once), keeps a
// stream of its own, seeded as it likes.
struct RandomStream {
    unsigned int state = 1;
};

// The stream's next value in 0..32767: a linear congruential step, keeping the high bits.
inline int randomValue(RandomStream& stream) {
    stream.state = stream.state * 214013u + 2531011u;
    return int((stream.state >> 16) & 0x7fffu);
}

// An integer choice in 0..n-1 from the stream: value % n.
inline int randomInt(RandomStream& stream, int n) { return randomValue(stream) % n; }

// Seeds the generator; the game seeds it once from the clock at start-up.
void seedRandom(unsigned int seed);
// The next value in 0..32767.
int randomValue();
// A uniform float in [0, 1], both ends possible: value / 32767.
float randomUnit();
// An integer choice in 0..n-1: value % n.
int randomInt(int n);

// Tests: the given values are returned, in order, before the generator is drawn from again.
void scriptRandomValues(const std::vector<int>& values);
