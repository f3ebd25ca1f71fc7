// Texts with placeholders filled and numbers with thousands separators.
#include "text/format.h"

#include "text/language.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// Puts a language (or a table of its own) in place for one test and English back afterwards.
class Format : public ::testing::Test {
protected:
    // Points gStrings at the table for the code before reading the separator, because getString
    // reads from the current table. Swapping the two lines would leave the previous language's
    // separator in place.
    void use(const std::string& code) {
        gStrings = findStringTable(code);
        gThousandsSeparator = getString(StrThousandsSeparator);
    }
    // English with some texts replaced, for shapes the shipped tables never have.
    void useCustomText(StringId id, const std::string& text) {
        // Copying the whole English table keeps every other id filled. The member custom owns the
        // storage that gStrings then points to, so the pointer is only valid while this fixture
        // lives.
        custom = gEnglishStrings;
        custom[id] = text;
        gStrings = &custom;
    }
    // Resets the globals after each test so that gStrings never points into a destroyed custom
    // table and later tests start from English with ",".
    void TearDown() override {
        gStrings = &gEnglishStrings;
        gThousandsSeparator = ",";
    }
    StringTable custom;
};

} // namespace

TEST_F(Format, NumbersWithEnglishGrouping) {
    use("en");
    struct Case {
        std::int64_t value;
        const char* grouped;
        const char* plain;
    };
    // Each value is checked in both grouped and plain form. The int64 minimum has no positive
    // counterpart in int64, so grouping it cannot rely on negating first; it must still come out
    // as "-9,223,372,036,854,775,808".
    const Case cases[] = {
        {0, "0", "0"},
        {7, "7", "7"},
        {-7, "-7", "-7"},
        {999, "999", "999"},
        {1000, "1,000", "1000"},
        {12345, "12,345", "12345"},
        {100000, "100,000", "100000"},
        {1000000, "1,000,000", "1000000"},
        {-999, "-999", "-999"},
        {-1000, "-1,000", "-1000"},
        {-100000, "-100,000", "-100000"},
        {-1234567, "-1,234,567", "-1234567"},
        {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807", "9223372036854775807"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808", "-9223372036854775808"},
    };
    for (const Case& c : cases) {
        // Streaming c.value after the check prints the failing input with the mismatch.
        EXPECT_EQ(formatNumber(c.value, true), c.grouped) << c.value;
        EXPECT_EQ(formatNumber(c.value, false), c.plain) << c.value;
    }
}

TEST_F(Format, NumbersTakeTheLanguagesSeparator) {
    // German groups with "." taken from its own table.
    use("de");
    EXPECT_EQ(formatNumber(1000000, true), "1.000.000");
    EXPECT_EQ(formatNumber(-100000, true), "-100.000");
    use("es_MX");
    EXPECT_EQ(formatNumber(1000000, true), "1,000,000");
    // A separator of several bytes must not shift the later groups.
    gThousandsSeparator = "\u202f";
    EXPECT_EQ(formatNumber(-1234567890, true), "-1\u202f234\u202f567\u202f890");
    // An empty separator makes the grouped form the same as the plain one.
    gThousandsSeparator = "";
    EXPECT_EQ(formatNumber(1234567, true), "1234567");
}

TEST_F(Format, PlaceholdersAreFilledInTheLanguage) {
    use("en");
    EXPECT_EQ(getString(StrPlay), "Play");
    EXPECT_EQ(getString(StrRange, "1", "10"), "1 to 10");
    EXPECT_EQ(getString(StrCreditsFontBy, "Arame", "Someone"), "Arame Font by Someone");
    // 21 is below 1000, so the grouped form has no separator; a formatted number can be passed
    // straight in as an argument.
    EXPECT_EQ(getString(StrRestartFromWave, formatNumber(21, true)), "Restart from Wave 21");
    // The vector form gives the same result as the variadic getString.
    EXPECT_EQ(formatString(StrCheckpointUnlocked, {"11"}), "Wave 11 Checkpoint Unlocked");
    use("de");
    EXPECT_EQ(getString(StrRange, "1", "10"), "1 bis 10");
    use("it");
    EXPECT_EQ(getString(StrRange, "1", "10"), "Da 1 a 10");
    use("es_ES");
    // An argument can itself be a looked-up text; here "Final" comes from the same table.
    EXPECT_EQ(getString(StrRange, "3", getString(StrEnd)), "3 - Final");
}

TEST_F(Format, ArgumentsAreInsertedAsTheyAre) {
    use("en");
    // The text's own "{1}" is filled, not the one inside the first argument.
    EXPECT_EQ(getString(StrRange, "a{1}", "b"), "a{1} to b");
    // Placeholders inside arguments stay as written, so filling does not rescan inserted text.
    EXPECT_EQ(getString(StrRange, "{0}", "{1}"), "{0} to {1}");
    EXPECT_EQ(getString(StrRange, "{1}{0}", "x"), "{1}{0} to x");
    EXPECT_EQ(getString(StrHintMove, "{0}"), "{0} to move");
    // The custom text puts {1} before {0}, which shows that arguments follow the key number and
    // not the order in which keys appear.
    useCustomText(StrRange, "{1} before {0}");
    EXPECT_EQ(getString(StrRange, "first", "second"), "second before first");
    EXPECT_EQ(getString(StrRange, "{1}", "x"), "x before {1}");
}

TEST_F(Format, MissingKeysAndMissingArguments) {
    use("en");
    // With no argument the key is left in the output as written.
    EXPECT_EQ(getString(StrRestartFromWave), "Restart from Wave {0}");
    // Only {0} has an argument; {1} stays literal.
    EXPECT_EQ(getString(StrRange, "1"), "1 to {1}");
    // Arguments beyond the text's keys are ignored.
    EXPECT_EQ(getString(StrPlay, "unused"), "Play");
    EXPECT_EQ(getString(StrHintMove, "WASD", "unused"), "WASD to move");
    useCustomText(StrViewOne, "{0} and {0}");
    // Only the first "{0}" is filled; the second stays as written.
    EXPECT_EQ(getString(StrViewOne, "x"), "x and {0}");
    useCustomText(StrViewOne, "only {1}");
    // An argument whose key the text lacks ("x" for {0}) is dropped, while {1} still gets "y".
    EXPECT_EQ(getString(StrViewOne, "x", "y"), "only y");
    useCustomText(StrViewOne, "");
    // An empty text yields an empty result whatever arguments are given.
    EXPECT_EQ(getString(StrViewOne, "x", "y"), "");
}

TEST_F(Format, LongTextsAndManyArgumentsPassTheScratchBuffer) {
    // The argument is three times kFormatBufferSize, so the result shows that output is not cut to
    // the buffer's length.
    const std::string longArgument(3 * kFormatBufferSize, 'a');
    use("en");
    EXPECT_EQ(getString(StrViewOne, longArgument), "View " + longArgument);

    // The text itself is longer than the buffer, and its only key sits at the very end.
    const std::string longText = std::string(2 * kFormatBufferSize, 'x') + "{1}";
    useCustomText(StrViewOne, longText);
    EXPECT_EQ(getString(StrViewOne, "a", "b"), std::string(2 * kFormatBufferSize, 'x') + "b");

    // Keys past {9} are four bytes; {1} must not be taken for the start of {10}.
    useCustomText(StrViewOne, "{11}{10}{1}{0}");
    std::vector<std::string> args;
    // Twelve arguments "<0>" to "<11>", so the keys {10} and {11} have arguments to receive.
    for (int i = 0; i < 12; ++i) {
        args.push_back("<" + std::to_string(i) + ">");
    }
    // Each key gets its own argument, so the two-digit keys were matched whole.
    EXPECT_EQ(formatString(StrViewOne, args), "<11><10><1><0>");
}
