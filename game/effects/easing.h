// Easing curves: map an effect's progress t to the factor its tracks move by.
#pragma once

using EasingFn = float (*)(float t);

// t itself.
float easeLinear(float t);
// 1 for the first half, then falling straight to 0 at t = 1.
float easeHoldThenFade(float t);
// sin(pi t): 0 at both ends, 1 in the middle.
float easeSineBump(float t);
// sin(pi/2 t): fast start, gentle arrival.
float easeSineOut(float t);
// A flash that rises over the first 0.3, holds until 0.8 and fades, with a small sine bump on top.
float easeFlashHoldFade(float t);
