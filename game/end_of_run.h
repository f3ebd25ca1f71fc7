// The timing of the end-of-run finale and the transition factors for background and grid.
#pragma once

// A moment of the finale on the transition clock.
struct EndSequenceKey {
    float start = 0.0f;   // seconds of transitionTime
    float length = 0.0f;  // seconds
};

// Each start follows from the keys before it.
constexpr EndSequenceKey kEndLead{0.0f, 3.0f};
constexpr EndSequenceKey kEndWarp1{kEndLead.start + kEndLead.length, 0.5f};
constexpr EndSequenceKey kEndWarp2{kEndWarp1.start + kEndWarp1.length + 0.5f, 0.75f};
constexpr EndSequenceKey kEndWarpFull{kEndWarp2.start + kEndWarp2.length + 0.75f, 0.5f};
constexpr EndSequenceKey kEndPowerup{kEndWarpFull.start, 2.0f};
constexpr EndSequenceKey kEndFlash1{kEndPowerup.start + kEndPowerup.length, 0.5f};
constexpr EndSequenceKey kEndFlash2{kEndFlash1.start + 3.5f, 0.5f};
constexpr EndSequenceKey kEndFlash3{kEndFlash2.start + 3.0f, 0.5f};
constexpr EndSequenceKey kEndFlash4{kEndFlash3.start + 2.0f, 0.5f};
constexpr EndSequenceKey kEndFlashLong{kEndFlash4.start + 2.0f, 2.0f};
constexpr EndSequenceKey kEndEnd{kEndFlashLong.start + kEndFlashLong.length + 3.0f, 0.0f};

// The wave-complete transition lasts this long.
constexpr float kWaveCompleteDuration = 3.0f;

// A sound cue of the finale and when it starts.
struct EndSequenceCue {
    const char* eventName;
    float start;
};

constexpr int kEndSequenceCueCount = 9;
// In play order; "end_flash_long" has no entry in the cue table and plays nothing.
extern const EndSequenceCue kEndSequenceCues[kEndSequenceCueCount];

// Speed factor of the background starfields and scroll at t seconds into a transition.
float waveCompleteBackgroundSpeed(float t);
float endOfRunBackgroundSpeed(float t);
// Extra lift of the height-map grid at t seconds into a transition.
float waveCompleteGridLift(float t);
float endOfRunGridLift(float t);
