// Easing curves: map an effect's progress t to the factor its tracks move by.
#include "game/effects/easing.h"

#include "engine/types.h"

#include <cmath>

float easeLinear(float t) {
    return t;
}

float easeHoldThenFade(float t) {
    if (t < 0.5f) {
        return 1.0f;
    }
    return 1.0f - (t - 0.5f) * 2.0f;
}

float easeSineBump(float t) {
    return std::sin(kPi * t);
}

float easeSineOut(float t) {
    return std::sin(kHalfPi * t);
}

namespace {

// The flash part of easeFlashHoldFade: rise until 0.3, hold until 0.8, fade out by 1.
float flashHoldFadeLevel(float t) {
    if (t < 0.0f || t >= 1.0f) {
        return 0.0f;
    }
    if (t < 0.3f) {
        return std::sin(t / 0.3f * kHalfPi);
    }
    if (t < 0.8f) {
        return 1.0f;
    }
    return std::cos((t - 0.3f - 0.5f) / 0.2f * kHalfPi);
}

} // namespace

float easeFlashHoldFade(float t) {
    return 0.15f * std::sin(kPi * t) + 0.85f * flashHoldFadeLevel(t);
}
