// The spacing of identical sound starts on the mixer's clock.
#include "engine/sound_starts.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Clock readings in whole nanoseconds land a hair either side of an exact spacing.
constexpr double kClockTolerance = 1e-6;

// The merged gain: the power sum of both, held under the cap over the first start's gain.
float mergedGain(const SoundStart& latest, float gain) {
    // The power sum of two starts at gain 1.0 is sqrt(2) ≈ 1.4142, but the cap is firstGain ×
    // 1.41253754, so the merged gain becomes 1.4125. The cap always measures against the first
    // start's gain, not the running one.
    const float summed = std::sqrt(latest.gain * latest.gain + gain * gain);
    return std::min(summed, latest.firstGain * kMostMergedGainRaise);
}

// Missed means more than 30 ms have passed since it was asked for, with a microsecond of slack.
// Asked at 1.000, it is still in time at 1.030 but missed at 1.031.
bool missedItsTime(const SoundStart& held, double now) {
    return now - held.askedAt > kSoundStartSpacing + kClockTolerance;
}

// Only the choice is set; mayStartAt, source and gain keep their zero defaults.
StartDecision choose(StartChoice choice) {
    StartDecision decision;
    decision.choice = choice;
    return decision;
}

// A start not heard yet takes in another, up to the cap.
StartDecision mergeInto(const SoundStart& latest, float gain) {
    const float raised = mergedGain(latest, gain);
    // This is where starts past the cap end: a third start at 1.0 against gain 1.4125 (first 1.0)
    // gives sqrt(1.995 + 1) ≈ 1.73, capped back to 1.4125, which is no raise, so Drop.
    if (raised <= latest.gain) {
        return choose(StartChoice::Drop);
    }
    // The caller applies the raised gain to the existing source; the new source plays nothing.
    StartDecision decision = choose(StartChoice::Merge);
    decision.source = latest.source;
    decision.gain = raised;
    return decision;
}

} // namespace

StartDecision decideSoundStart(const SoundStart* latest, float gain, double now) {
    if (latest == nullptr) {
        return choose(StartChoice::Start);
    }
    if (latest->held) {
        // A held start that missed its time is dropped, and the one before it lies 30 ms back or more.
        return missedItsTime(*latest, now) ? choose(StartChoice::Start) : mergeInto(*latest, gain);
    }
    // With the latest playing from 1.000, a start at 1.02999995 still counts as 30 ms later
    // because of the tolerance.
    if (now - latest->playsFrom >= kSoundStartSpacing - kClockTolerance) {
        return choose(StartChoice::Start);
    }
    // The latest plays from this sample or a later one, so nobody has heard it yet and the two can
    // merge.
    if (latest->playsFrom >= now - kClockTolerance) {
        return mergeInto(*latest, gain);
    }
    // The latest was heard less than 30 ms ago: at playsFrom 1.000 and now 1.010, this start waits
    // until 1.030.
    StartDecision decision = choose(StartChoice::Hold);
    decision.mayStartAt = latest->playsFrom + kSoundStartSpacing;
    return decision;
}

StartDecision decideHeldStart(const SoundStart& held, double now) {
    // Before its time, it goes on holding for the same moment rather than a new one.
    if (now < held.mayStartAt) {
        StartDecision decision = choose(StartChoice::Hold);
        decision.mayStartAt = held.mayStartAt;
        return decision;
    }
    // At or past its time, it starts unless more than the spacing has passed since it was asked
    // for, as at a hitch.
    return choose(missedItsTime(held, now) ? StartChoice::Drop : StartChoice::Start);
}

StartDecision SoundStartLog::ask(unsigned int buffer, unsigned int source, float gain, double now) {
    const auto found = latest_.find(buffer);
    // A clock that went back belongs to another device: what it noted says nothing now.
    if (found != latest_.end() && now < found->second.askedAt) {
        latest_.erase(found);
    }
    // Decided against the latest as left after the clock check, so a stale entry counts as none.
    const StartDecision decision = decideSoundStart(latest(buffer), gain, now);
    const SoundStart* replaced = latest(buffer);
    // A held latest replaced by a fresh Start missed its time; its source is marked so askHeld
    // drops it instead of losing track of it.
    if (replaced != nullptr && replaced->held && decision.choice == StartChoice::Start) {
        overtaken_.insert(replaced->source);
    }
    switch (decision.choice) {
    case StartChoice::Start:
        // askedAt and playsFrom are both now; notePlaysFrom may move playsFrom later once the
        // mixer reports it.
        latest_[buffer] = SoundStart{source, now, now, 0.0, gain, gain, false};
        break;
    case StartChoice::Hold:
        // A held start has no playsFrom yet; later starts merge into it until it starts.
        latest_[buffer] = SoundStart{source, now, 0.0, decision.mayStartAt, gain, gain, true};
        break;
    case StartChoice::Merge:
        // Only the gain grows; askedAt, firstGain and the source stay those of the first start.
        latest_[buffer].gain = decision.gain;
        break;
    case StartChoice::Drop:
        break;
    }
    return decision;
}

StartDecision SoundStartLog::askHeld(unsigned int source, double now) {
    // An overtaken source has no entry of its own any more; it is dropped and forgotten here.
    if (overtaken_.erase(source) > 0) {
        return choose(StartChoice::Drop);
    }
    // The log is keyed by buffer, so a source is found by a linear walk.
    for (auto entry = latest_.begin(); entry != latest_.end(); ++entry) {
        SoundStart& held = entry->second;
        if (held.source != source || !held.held) {
            continue;
        }
        const StartDecision decision = decideHeldStart(held, now);
        if (decision.choice == StartChoice::Start) {
            // Now playing: later starts of the file hold or merge against this time.
            held.playsFrom = now;
            held.held = false;
        } else if (decision.choice == StartChoice::Drop) {
            // Erasing the entry lets the next start of this file find none and start at once.
            latest_.erase(entry);
        }
        return decision;
    }
    // A source not held in the log has nothing to wait for.
    return choose(StartChoice::Drop);
}

void SoundStartLog::notePlaysFrom(unsigned int source, double playsFrom) {
    for (auto& entry : latest_) {
        // Held entries are skipped: their time is mayStartAt, and playsFrom is set when they
        // start.
        if (entry.second.source == source && !entry.second.held) {
            entry.second.playsFrom = playsFrom;
        }
    }
}

bool SoundStartLog::holds(unsigned int source) const {
    // Overtaken sources count as held, so the caller still asks again and gets Drop.
    return overtaken_.count(source) > 0 || std::any_of(latest_.begin(), latest_.end(),
                       [&](const auto& entry) { return entry.second.held && entry.second.source == source; });
}

void SoundStartLog::forgetSource(unsigned int source) {
    overtaken_.erase(source);
    for (auto entry = latest_.begin(); entry != latest_.end();) {
        // erase returns the next iterator, so the walk goes on safely past removed entries.
        entry = entry->second.source == source ? latest_.erase(entry) : std::next(entry);
    }
}

void SoundStartLog::clear() {
    latest_.clear();
    overtaken_.clear();
}

const SoundStart* SoundStartLog::latest(unsigned int buffer) const {
    const auto found = latest_.find(buffer);
    // The pointer stays good only until that entry is erased or replaced.
    return found != latest_.end() ? &found->second : nullptr;
}
