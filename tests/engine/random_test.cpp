// The 15-bit generator: range, repeatability, uniform floats, scripted values and streams of its own.
#include "engine/random.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Random, ValuesStayWithinFifteenBitsAndRepeatForASeed) {
    seedRandom(1234);
    std::vector<int> first;
    int highest = 0;
    for (int i = 0; i < 100000; ++i) {
        const int value = randomValue();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, kRandomMax);
        highest = std::max(highest, value);
        if (i < 16) {
            first.push_back(value);
        }
    }
    EXPECT_GT(highest, 32000);   // the whole range is used, not just low values
    seedRandom(1234);
    for (int expected : first) {
        EXPECT_EQ(randomValue(), expected);
    }
}

TEST(Random, ScriptedValuesComeFirstAndShapeFloatsAndChoices) {
    seedRandom(7);
    scriptRandomValues({0, 32767, 16383, 10, 11});
    EXPECT_EQ(randomUnit(), 0.0f);
    EXPECT_EQ(randomUnit(), 1.0f);
    EXPECT_FLOAT_EQ(randomUnit(), 16383.0f / 32767.0f);
    EXPECT_EQ(randomInt(4), 2);
    EXPECT_EQ(randomInt(2), 1);
    seedRandom(7);
    const int unscripted = randomValue();
    seedRandom(7);
    scriptRandomValues({5});
    EXPECT_EQ(randomValue(), 5);
    EXPECT_EQ(randomValue(), unscripted);   // the script does not advance the generator
}

TEST(Random, AStreamOfItsOwnDrawsAsTheGeneratorDoesWithoutMovingIt) {
    seedRandom(1234);
    std::vector<int> expected;
    for (int i = 0; i < 16; ++i) {
        expected.push_back(randomValue());
    }
    seedRandom(7);
    scriptRandomValues({5});
    RandomStream stream{1234};
    for (const int value : expected) {
        EXPECT_EQ(randomValue(stream), value);
    }
    // The process-wide generator, script and all, is where it was.
    EXPECT_EQ(randomValue(), 5);
    seedRandom(7);
    const int first = randomValue();
    seedRandom(7);
    for (int i = 0; i < 100; ++i) {
        const int choice = randomInt(stream, 6);
        EXPECT_GE(choice, 0);
        EXPECT_LT(choice, 6);
    }
    EXPECT_EQ(randomValue(), first);
}
