// The spacing of identical sound starts: the rule case by case, and the log over mixers of every
// update size fed with steady steps, catch-up bursts, several files at once and starts that reach
// the mixer an update late.
#include "engine/sound_starts.h"

#include "engine/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kMs = 0.001;

const char* choiceName(StartChoice choice) {
    switch (choice) {
    case StartChoice::Start: return "start";
    case StartChoice::Merge: return "merge";
    case StartChoice::Hold: return "hold";
    case StartChoice::Drop: return "drop";
    }
    return "?";
}

SoundStart playingSince(double playsFrom, float gain) {
    return SoundStart{7, playsFrom, playsFrom, 0.0, gain, gain, false};
}

SoundStart heldSince(double askedAt, double mayStartAt, float gain) {
    return SoundStart{7, askedAt, 0.0, mayStartAt, gain, gain, true};
}

TEST(SoundStarts, EachStartIsStartedMergedHeldOrDroppedByTheLatestStartOfItsFile) {
    const float cap = 0.5f * kMostMergedGainRaise;
    struct Case {
        const char* what;
        bool hasLatest;
        SoundStart latest;
        float gain;
        double now;
        StartChoice choice;
        double mayStartAt;   // Hold
        float raised;        // Merge
    };
    const Case cases[] = {
        {"first start of its file", false, {}, 0.5f, 1.0, StartChoice::Start, 0.0, 0.0f},
        {"30 ms after the latest", true, playingSince(1.0, 0.5f), 0.5f, 1.0 + 30 * kMs, StartChoice::Start, 0.0, 0.0f},
        {"an update after the latest", true, playingSince(1.0, 0.5f), 0.5f, 1.0232, StartChoice::Hold, 1.030, 0.0f},
        {"just after the latest", true, playingSince(1.0, 0.5f), 0.5f, 1.0 + 0.01 * kMs, StartChoice::Hold, 1.030, 0.0f},
        {"on the latest's sample", true, playingSince(1.0, 0.5f), 0.5f, 1.0, StartChoice::Merge, 0.0, cap},
        // A source just played often reads its place a rounding step under the clock.
        {"on the latest's sample, read a rounding step early", true, playingSince(std::nextafter(1.0, 0.0), 0.5f),
         0.5f, 1.0, StartChoice::Merge, 0.0, cap},
        {"a quieter one on its sample", true, playingSince(1.0, 0.5f), 0.2f, 1.0, StartChoice::Merge, 0.0,
         std::sqrt(0.29f)},
        {"on a sample already raised +3 dB", true, SoundStart{7, 1.0, 1.0, 0.0, 0.5f, cap, false}, 0.5f, 1.0,
         StartChoice::Drop, 0.0, 0.0f},
        {"while one is held", true, heldSince(1.01, 1.03, 0.5f), 0.5f, 1.02, StartChoice::Merge, 0.0, cap},
        {"at a held one's time", true, heldSince(1.01, 1.03, 0.5f), 0.5f, 1.03, StartChoice::Merge, 0.0, cap},
        {"after a held one missed its time", true, heldSince(1.01, 1.03, 0.5f), 0.5f, 1.045, StartChoice::Start,
         0.0, 0.0f},
    };
    for (const Case& c : cases) {
        const StartDecision decision = decideSoundStart(c.hasLatest ? &c.latest : nullptr, c.gain, c.now);
        EXPECT_EQ(choiceName(decision.choice), std::string(choiceName(c.choice))) << c.what;
        if (c.choice == StartChoice::Hold) {
            EXPECT_NEAR(decision.mayStartAt, c.mayStartAt, 1e-9) << c.what;
        }
        if (c.choice == StartChoice::Merge) {
            EXPECT_EQ(decision.source, 7u) << c.what;
            EXPECT_NEAR(decision.gain, c.raised, 1e-6f) << c.what;
        }
    }
}

TEST(SoundStarts, AHeldStartBeginsAtItsTimeAndNeverLaterThanTheSpacingAfterItWasAsked) {
    const SoundStart held = heldSince(1.010, 1.030, 0.5f);
    const struct {
        double now;
        StartChoice choice;
    } cases[] = {
        {1.020, StartChoice::Hold},
        {1.0299, StartChoice::Hold},
        {1.030, StartChoice::Start},
        {1.040, StartChoice::Start},
        {1.0401, StartChoice::Drop},
        {1.2, StartChoice::Drop},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(choiceName(decideHeldStart(held, c.now).choice), std::string(choiceName(c.choice))) << c.now;
    }
}

// A mixer that starts sounds on its update boundaries, as OpenAL Soft does, and what it played.
// Now and then a granted start reaches it just after an update began and plays from the next one,
// as the engine then learns from the mixer.
struct PlayedStart {
    unsigned int buffer;
    double playsFrom;
    double askedAt;
    float gain;
    bool late = false;   // played an update after it was granted
};

struct Mixer {
    double update;   // seconds between starts; 0 starts a sound the moment it is asked (the wall clock)
    int lateEvery;   // every this many granted starts, one plays an update late
    SoundStartLog log;
    std::map<unsigned int, PlayedStart> sources;   // by source, as started or held
    std::vector<unsigned int> held;
    unsigned int nextSource = 1;
    int granted = 0;

    double clock(double wall) const { return update > 0.0 ? std::ceil(wall / update - 1e-9) * update : wall; }

    void ask(unsigned int buffer, float gain, double wall) {
        const unsigned int source = nextSource++;
        const double now = clock(wall);
        const StartDecision decision = log.ask(buffer, source, gain, now);
        apply(decision, source, buffer, gain, now);
    }

    void stepHeld(double wall) {
        const double now = clock(wall);
        const std::vector<unsigned int> waiting = held;
        held.clear();
        for (unsigned int source : waiting) {
            ASSERT_TRUE(log.holds(source)) << source;
            const StartDecision decision = log.askHeld(source, now);
            if (decision.choice == StartChoice::Start) {
                play(source, now);
                sources[source].gain = log.latest(sources[source].buffer)->gain;
            } else if (decision.choice == StartChoice::Hold) {
                held.push_back(source);
            } else {
                sources.erase(source);
            }
        }
    }

    void apply(const StartDecision& decision, unsigned int source, unsigned int buffer, float gain, double now) {
        switch (decision.choice) {
        case StartChoice::Start:
            sources[source] = {buffer, now, now, gain};
            play(source, now);
            break;
        case StartChoice::Hold:
            sources[source] = {buffer, -1.0, now, gain};
            held.push_back(source);
            break;
        case StartChoice::Merge:
            sources.at(decision.source).gain = decision.gain;
            break;
        case StartChoice::Drop:
            break;
        }
    }

    void play(unsigned int source, double now) {
        PlayedStart& played = sources[source];
        played.late = update > 0.0 && ++granted % lateEvery == 0;
        played.playsFrom = played.late ? now + update : now;
        log.notePlaysFrom(source, played.playsFrom);
    }
};

TEST(SoundStarts, NoFileStartsTwiceWithinTheSpacingOnAnyMixerAndNoneWaitsLongerOrSwellsOverThreeDb) {
    // Steps at 60 a second ask for one of three files now and then, with a burst of catch-up steps
    // after a stall; the mixer starts sounds every 256 to 2048 samples, or at once, and every tenth
    // start it grants plays an update late.
    constexpr double kStep = 1.0 / 60.0;
    const double updates[] = {0.0, 256.0 / 44100, 512.0 / 44100, 1024.0 / 44100, 2048.0 / 44100};
    for (const double update : updates) {
        RandomStream draws{33};
        Mixer mixer{update, 10, {}, {}, {}, 1, 0};
        std::map<unsigned int, int> asked;
        double wall = 0.0;
        for (int step = 0; step < 3000; ++step) {
            const bool stalled = step % 500 == 499;
            wall += stalled ? 0.5 : kStep;
            const int catchUp = stalled ? 15 : 1;
            for (int burst = 0; burst < catchUp; ++burst) {
                const double at = wall + burst * 1e-6;
                for (unsigned int buffer = 1; buffer <= 3; ++buffer) {
                    if (randomInt(draws, 4) < int(buffer)) {
                        mixer.ask(buffer, 0.25f * float(buffer), at);
                        ++asked[buffer];
                    }
                }
                mixer.stepHeld(at);
            }
        }
        std::map<unsigned int, std::vector<PlayedStart>> byFile;
        for (const auto& [source, played] : mixer.sources) {
            if (played.playsFrom >= 0.0) {
                byFile[played.buffer].push_back(played);
            }
        }
        for (unsigned int buffer = 1; buffer <= 3; ++buffer) {
            std::vector<PlayedStart>& starts = byFile[buffer];
            std::sort(starts.begin(), starts.end(),
                      [](const auto& a, const auto& b) { return a.playsFrom < b.playsFrom; });
            // Most steps asking for a file still get it heard on its own.
            EXPECT_GE(double(starts.size()), 0.4 * asked[buffer]) << "file " << buffer << ", update " << update;
            for (std::size_t i = 0; i < starts.size(); ++i) {
                const double lateBy = starts[i].late ? update : 0.0;
                EXPECT_LE(starts[i].playsFrom - lateBy - starts[i].askedAt, kSoundStartSpacing + 1e-9)
                    << "file " << buffer << ", update " << update << ", held too long at " << starts[i].playsFrom;
                EXPECT_LE(starts[i].gain, 0.25f * float(buffer) * kMostMergedGainRaise * 1.0001f)
                    << "file " << buffer << ", update " << update;
                if (i > 0) {
                    EXPECT_GE(starts[i].playsFrom - starts[i - 1].playsFrom, kSoundStartSpacing - 1e-9)
                        << "file " << buffer << ", update " << update << ", at " << starts[i].playsFrom;
                }
            }
        }
    }
}

// A start granted at 1.0 that the mixer put on its next update, at 1.0232: the next start asked
// there joins it, and one asked an update later waits until 30 ms after it.
TEST(SoundStarts, AStartIsSpacedFromWhereTheMixerReallyPutIt) {
    constexpr double kUpdate = 1024.0 / 44100;
    SoundStartLog log;
    ASSERT_EQ(log.ask(1, 10, 0.5f, 1.0).choice, StartChoice::Start);
    log.notePlaysFrom(10, 1.0 + kUpdate);
    const StartDecision onItsUpdate = log.ask(1, 11, 0.5f, 1.0 + kUpdate);
    EXPECT_EQ(choiceName(onItsUpdate.choice), std::string("merge"));
    EXPECT_EQ(onItsUpdate.source, 10u);
    const StartDecision next = log.ask(1, 12, 0.5f, 1.0 + 2 * kUpdate);
    EXPECT_EQ(choiceName(next.choice), std::string("hold"));
    EXPECT_NEAR(next.mayStartAt, 1.0 + kUpdate + kSoundStartSpacing, 1e-9);
    // A held start is not playing yet: a note for it changes nothing.
    log.notePlaysFrom(12, 5.0);
    EXPECT_NEAR(log.latest(1)->mayStartAt, 1.0 + kUpdate + kSoundStartSpacing, 1e-9);
    EXPECT_TRUE(log.latest(1)->held);
}

TEST(SoundStarts, DifferentFilesOnOneSampleAllStartAtTheirOwnGain) {
    SoundStartLog log;
    for (unsigned int buffer = 1; buffer <= 4; ++buffer) {
        EXPECT_EQ(log.ask(buffer, 10 + buffer, 0.7f, 2.0).choice, StartChoice::Start) << buffer;
        EXPECT_EQ(log.latest(buffer)->gain, 0.7f);
    }
    // A deleted source is forgotten: the next start of its file is free.
    log.forgetSource(12);
    EXPECT_EQ(log.ask(2, 20, 0.7f, 2.0).choice, StartChoice::Start);
    EXPECT_EQ(log.ask(3, 21, 0.7f, 2.0).choice, StartChoice::Merge);
    // A clock that went back is another device's: what was noted does not count.
    EXPECT_EQ(log.ask(3, 22, 0.7f, 0.5).choice, StartChoice::Start);
}

} // namespace
