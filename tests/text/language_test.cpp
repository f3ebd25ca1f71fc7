// Locale matching, the start-up language choice and the contents of the seven language tables.
#include "text/language.h"

#include "engine/log.h"
#include "engine/utf8.h"
#include "support/locale_environment.h"
#include "text/format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads the whole file into one string so that the log can be compared byte for byte.
std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// Feeds bytes one at a time to the decodeUtf8 state machine and stops at the first reject.
// Requiring the accept state after the last byte also fails a text that ends inside a multibyte
// sequence.
bool isValidUtf8(const std::string& text) {
    std::uint32_t state = kUtf8Accept;
    std::uint32_t codepoint = 0;
    for (unsigned char byte : text) {
        if (decodeUtf8(&state, &codepoint, byte) == kUtf8Reject) {
            return false;
        }
    }
    return state == kUtf8Accept;
}

// Every "{n}" in the text with how often it occurs.
std::map<std::string, int> placeholders(const std::string& text) {
    std::map<std::string, int> found;
    for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        // A '{' with no later '}' is skipped. In "{a{0}" both "{a{0}" and "{0}" are counted, so
        // stray braces show up as unexpected keys.
        const std::size_t close = text.find('}', open);
        if (close != std::string::npos) {
            found[text.substr(open, close - open + 1)] += 1;
        }
    }
    return found;
}

int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    // Searching resumes after the whole match, so occurrences are counted without overlap: "aaa"
    // holds "aa" once.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// Searches gLocales by exact code. An unknown code records a failure and returns English, so the
// calling test keeps running.
const StringTable& tableOf(const std::string& code) {
    for (const LocaleEntry& entry : gLocales) {
        if (entry.code == code) {
            return *entry.table;
        }
    }
    ADD_FAILURE() << "no language " << code;
    return gEnglishStrings;
}

// Restores the English default that other tests expect.
class LanguageChoice : public ::testing::Test {
protected:
    void TearDown() override {
        // Closes any log left open and restores English with ",", which selectLanguage may have
        // changed.
        closeLog();
        gStrings = &gEnglishStrings;
        gThousandsSeparator = ",";
    }
};

} // namespace

TEST(Locales, SevenCodesInSearchOrder) {
    const std::vector<std::string> codes = {"en", "fr", "de", "it", "pt_BR", "es_MX", "es_ES"};
    const std::vector<const StringTable*> tables = {&gEnglishStrings,        &gFrenchStrings,
                                                    &gGermanStrings,         &gItalianStrings,
                                                    &gBrazilianPortugueseStrings, &gMexicanSpanishStrings,
                                                    &gSpainSpanishStrings};
    // gLocales must hold the seven codes in this order and point at these exact tables.
    for (int i = 0; i < kLocaleCount; ++i) {
        EXPECT_EQ(gLocales[i].code, codes[i]);
        EXPECT_EQ(gLocales[i].table, tables[i]) << codes[i];
    }
    EXPECT_EQ(defaultLocaleCode(), "en");
}

TEST(Locales, MatchingPrefersTheExactCodeThenTheLanguageThenEnglish) {
    struct Case {
        const char* name;
        const char* code;
    };
    // Traced results: "pt_PT" and "pt" fall to pt_BR, and "es_AR", "es_419", "es" and "es_" fall
    // to es_MX. Matching is case-sensitive ("FR_fr" gives en), a hyphen is not a separator
    // ("de-AT" gives en), and "e", "_BR" and "" give en.
    const Case cases[] = {
        {"en_US", "en"},    {"fr_CA", "fr"},      {"de_AT", "de"},      {"it_CH", "it"},
        {"pt_BR", "pt_BR"}, {"pt_PT", "pt_BR"},   {"pt", "pt_BR"},      {"es_ES", "es_ES"},
        {"es_MX", "es_MX"}, {"es_AR", "es_MX"},   {"es_419", "es_MX"},  {"es", "es_MX"},
        {"fr", "fr"},       {"zh_CN", "en"},      {"ja_JP", "en"},      {"", "en"},
        {"FR_fr", "en"},    {"sr_Latn_RS", "en"}, {"e", "en"},          {"_BR", "en"},
        {"es_", "es_MX"},   {"pt_BR_x", "pt_BR"}, {"de-AT", "en"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchLocale(c.name), c.code) << "name \"" << c.name << "\"";
    }
}

TEST(Locales, SystemLocaleFromTheEnvironment) {
    struct Case {
        const char* lang;
        const char* code;
    };
    // The encoding and modifier after the region are ignored, as in "fr_FR.UTF-8@euro" giving fr.
    // The C, POSIX and C.UTF-8 locales give en.
    const Case cases[] = {
        {"fr_FR.UTF-8@euro", "fr"}, {"pt_BR.UTF-8", "pt_BR"}, {"pt_PT.UTF-8", "pt_BR"},
        {"es_AR.UTF-8", "es_MX"},   {"es_ES.UTF-8", "es_ES"}, {"es_MX", "es_MX"},
        {"de_AT", "de"},            {"it_CH.UTF-8", "it"},    {"en_GB.UTF-8", "en"},
        {"ja_JP.UTF-8", "en"},      {"C", "en"},              {"POSIX", "en"},
        {"C.UTF-8", "en"},          {"", "en"},
    };
    for (const Case& c : cases) {
        setOnlyLocaleVariable("LANG", c.lang);
        EXPECT_EQ(systemLocaleName(), c.code) << "LANG=" << c.lang;
    }
    clearLocaleEnvironment();
    // With no locale variable set, the system name falls back to en.
    EXPECT_EQ(systemLocaleName(), "en");
    std::string name = "unchanged";
    // With no variable set, localeFromLocaleName returns false and leaves its argument untouched.
    EXPECT_FALSE(localeFromLocaleName(name));
    EXPECT_EQ(name, "unchanged");
    setOnlyLocaleVariable("LC_ALL", "pt_BR.UTF-8");
    // With LC_ALL set, it returns true and writes the hyphenated form "pt-BR", not the underscore
    // code used by gLocales.
    EXPECT_TRUE(localeFromLocaleName(name));
    EXPECT_EQ(name, "pt-BR");
}

TEST(Locales, StringTablesAreFoundByExactCodeOnly) {
    // Unlike matchLocale, there is no fallback from language to region here: "pt", an upper-case
    // code and the empty string all give English.
    EXPECT_EQ(findStringTable("es_ES"), &gSpainSpanishStrings);
    EXPECT_EQ(findStringTable("pt_BR"), &gBrazilianPortugueseStrings);
    EXPECT_EQ(findStringTable("pt"), &gEnglishStrings);
    EXPECT_EQ(findStringTable("DE"), &gEnglishStrings);
    EXPECT_EQ(findStringTable(""), &gEnglishStrings);
}

TEST_F(LanguageChoice, EachLanguageWithItsSeparator) {
    const std::map<std::string, std::string> separators = {
        {"en", ","}, {"fr", "."}, {"de", "."}, {"it", "."}, {"pt_BR", "."}, {"es_MX", ","}, {"es_ES", "."},
    };
    for (const LocaleEntry& entry : gLocales) {
        // Each locale is reached through LANG with a ".UTF-8" suffix. selectLanguage must set both
        // the table and the separator, and 1234567 shows the separator in use.
        setOnlyLocaleVariable("LANG", (entry.code + ".UTF-8").c_str());
        selectLanguage();
        EXPECT_EQ(gStrings, entry.table) << entry.code;
        EXPECT_EQ(gThousandsSeparator, separators.at(entry.code)) << entry.code;
        EXPECT_EQ(formatNumber(1234567, true), "1" + separators.at(entry.code) + "234" +
                                                   separators.at(entry.code) + "567");
    }
}

TEST_F(LanguageChoice, TheChosenCodeIsLogged) {
    // The log file sits in the directory named by HOME.
    const std::string path = std::string(getenv("HOME")) + "/log.txt";
    openLog(path.c_str());
    setOnlyLocaleVariable("LANG", "de_AT.UTF-8");
    selectLanguage();
    clearLocaleEnvironment();
    selectLanguage();
    closeLog();
    // Each selectLanguage call logs the chosen code between the open and close lines. The second
    // call, with no environment, falls back to en and resets the separator to ",".
    EXPECT_EQ(readFile(path), "Open Log\nLocale is de\nLocale is en\nClose Log\n");
    EXPECT_EQ(gStrings, &gEnglishStrings);
    EXPECT_EQ(gThousandsSeparator, ",");
}

TEST(LanguageTables, EveryTextIsValidUtf8AndPresentWhereEnglishIs) {
    for (const LocaleEntry& entry : gLocales) {
        const StringTable& table = *entry.table;
        // ASSERT stops checking this table if its size is wrong, so the indexing below never goes
        // past its end.
        ASSERT_EQ(table.size(), std::size_t(StringCount));
        for (int id = 0; id < StringCount; ++id) {
            EXPECT_TRUE(isValidUtf8(table[id])) << entry.code << " " << id;
            EXPECT_EQ(table[id].empty(), gEnglishStrings[id].empty()) << entry.code << " " << id;
            EXPECT_FALSE(table[id].empty()) << entry.code << " " << id;
            // Texts may not contain a double space or begin or end with a space.
            EXPECT_EQ(table[id].find("  "), std::string::npos) << entry.code << " " << id;
            if (!table[id].empty()) {
                EXPECT_NE(table[id].front(), ' ') << entry.code << " " << id;
                EXPECT_NE(table[id].back(), ' ') << entry.code << " " << id;
            }
        }
    }
}

TEST(LanguageTables, PlaceholdersMatchEnglish) {
    // The ids whose English text has keys, with each key expected exactly once. Every id not
    // listed must have no keys in any table.
    const std::map<int, std::map<std::string, int>> english = {
        {23, {{"{0}", 1}}},  {24, {{"{0}", 1}}}, {27, {{"{0}", 1}}},  {28, {{"{0}", 1}}},
        {29, {{"{0}", 1}}},  {49, {{"{0}", 1}, {"{1}", 1}}},          {75, {{"{0}", 1}, {"{1}", 1}}},
        {124, {{"{0}", 1}}}, {125, {{"{0}", 1}}}, {126, {{"{0}", 1}}},
    };
    for (int id = 0; id < StringCount; ++id) {
        const auto expected = english.count(id) ? english.at(id) : std::map<std::string, int>();
        EXPECT_EQ(placeholders(gEnglishStrings[id]), expected) << "en " << id;
        for (const LocaleEntry& entry : gLocales) {
            EXPECT_EQ(placeholders((*entry.table)[id]), expected) << entry.code << " " << id;
            // Equal brace counts catch a lone '{' or '}' that placeholders() would not report.
            EXPECT_EQ(countOf((*entry.table)[id], "{"), countOf((*entry.table)[id], "}")) << entry.code << " " << id;
        }
    }
}

TEST(LanguageTables, TitlesAreTheSameInEveryLanguage) {
    EXPECT_EQ(gEnglishStrings[StrGameTitle], "GLOAMRUSH");
    for (const LocaleEntry& entry : gLocales) {
        // These titles stay untranslated in every table.
        for (StringId id : {StrPausedTitle, StrVictoryTitle, StrGameTitle}) {
            EXPECT_EQ((*entry.table)[id], gEnglishStrings[id]) << entry.code << " " << id;
        }
    }
    // Capitalised variants of the title.
    for (StringId id : {StrPausedTitle, StrVictoryTitle}) {
        const std::string& title = gEnglishStrings[id];
        EXPECT_NE(title, "GLOAMRUSH");
        EXPECT_NE(title.find("GLOAM"), std::string::npos) << title;
        EXPECT_NE(title.find("RUSH"), std::string::npos) << title;
        // No lower-case ASCII letter may appear in either variant.
        for (char c : title) {
            EXPECT_FALSE(c >= 'a' && c <= 'z') << title;
        }
    }
}

TEST(LanguageTables, KnownTextsOfEachLanguage) {
    struct Row {
        StringId id;
        std::vector<std::string> texts; // en, fr, de, it, pt_BR, es_MX, es_ES
    };
    // Texts are paired with gLocales by index, so each row must follow the same order as
    // SevenCodesInSearchOrder.
    const Row rows[] = {
        {StrThousandsSeparator, {",", ".", ".", ".", ".", ",", "."}},
        {StrCollect, {"COLLECT!", "RÉCUPÉREZ !", "SAMMLE DIES!", "RACCOGLI!", "COLETE!", "¡RECOLECTA!", "¡RECOGE!"}},
        {StrRange, {"{0} to {1}", "{0} à {1}", "{0} bis {1}", "Da {0} a {1}", "{0} de {1}", "{0} a {1}", "{0} - {1}"}},
        {StrCreditsPresents,
         {"Lumenfold presents", "Lumenfold présente", "Lumenfold präsentiert", "Lumenfold presenta",
          "Lumenfold apresenta", "Lumenfold presenta", "Lumenfold presenta"}},
        {StrHudWave, {"wave", "vague", "Welle", "Ondata", "horda", "oleada", "oleada"}},
    };
    for (const Row& row : rows) {
        for (int i = 0; i < kLocaleCount; ++i) {
            EXPECT_EQ((*gLocales[i].table)[row.id], row.texts[i]) << gLocales[i].code << " " << row.id;
        }
    }
}

TEST(LanguageTables, FrenchAndSpanishPunctuation) {
    for (const std::string& text : gFrenchStrings) {
        // Every '!' or '?' in French needs a space just before it; a mark at position 0 fails.
        for (std::size_t at = text.find_first_of("!?"); at != std::string::npos; at = text.find_first_of("!?", at + 1)) {
            EXPECT_TRUE(at > 0 && text[at - 1] == ' ') << text;
        }
    }
    for (const StringTable* table : {&gMexicanSpanishStrings, &gSpainSpanishStrings}) {
        for (const std::string& text : *table) {
            // "¡" and "¿" are multibyte, so they are counted as strings. Each opening mark must
            // match a closing one.
            EXPECT_EQ(countOf(text, "¡"), countOf(text, "!")) << text;
            EXPECT_EQ(countOf(text, "¿"), countOf(text, "?")) << text;
            const std::size_t opening = text.find("¡");
            if (opening != std::string::npos) {
                // The first "¡" must come before the first "!".
                EXPECT_LT(opening, text.find('!')) << text;
            }
        }
    }
    EXPECT_EQ(tableOf("es_ES")[StrHudReady], "¡LISTO!");
    EXPECT_EQ(tableOf("fr")[StrHudReady], "PRÊT !");
}
