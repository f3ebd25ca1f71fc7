// Linear congruential generator with 15-bit output, plus a script of values for tests.
#include "engine/random.h"

#include <deque>

namespace {

RandomStream gRandom;
std::deque<int> gScriptedValues;

} // namespace

void seedRandom(unsigned int seed) {
    gRandom.state = seed;
    gScriptedValues.clear();
}

int randomValue() {
    if (!gScriptedValues.empty()) {
        const int value = gScriptedValues.front();
        gScriptedValues.pop_front();
        return value;
    }
    return randomValue(gRandom);
}

float randomUnit() { return float(randomValue()) / 32767.0f; }

int randomInt(int n) { return randomValue() % n; }

void scriptRandomValues(const std::vector<int>& values) {
    gScriptedValues.insert(gScriptedValues.end(), values.begin(), values.end());
}
