// The process-wide 15-bit random generator every random draw of the game goes through.
#pragma once

#include <vector>

constexpr int kRandomMax = 32767;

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
