// Linear congruential generator with 15-bit output, plus a script of values for tests.
#include "engine/random.h"

#include <deque>

namespace {

unsigned int gRandomState = 1;
std::deque<int> gScriptedValues;

} // namespace

void seedRandom(unsigned int seed) {
    gRandomState = seed;
    gScriptedValues.clear();
}

int randomValue() {
    if (!gScriptedValues.empty()) {
        const int value = gScriptedValues.front();
        gScriptedValues.pop_front();
        return value;
    }
    gRandomState = gRandomState * 214013u + 2531011u;
    return int((gRandomState >> 16) & 0x7fffu);
}

float randomUnit() { return float(randomValue()) / 32767.0f; }

int randomInt(int n) { return randomValue() % n; }

void scriptRandomValues(const std::vector<int>& values) {
    gScriptedValues.insert(gScriptedValues.end(), values.begin(), values.end());
}
