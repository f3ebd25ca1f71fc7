// The messages locale read from the environment and turned into a "ll-CC" language tag.
#include "engine/platform.h"

#include "support/locale_environment.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Makes a locale of that name loadable by the C library, by copying the built-in C.utf8 data
// into a private locale folder.
void installLocale(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(getenv("HOME")) / "locales";
    std::error_code error;
    std::filesystem::create_directories(folder / name, error);
    std::filesystem::copy("/usr/lib/locale/C.utf8", folder / name,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing, error);
    ASSERT_FALSE(error) << error.message();
    setenv("LOCPATH", folder.c_str(), 1);
}

std::string currentLocale(int category) {
    const char* name = setlocale(category, nullptr);
    return name != nullptr ? name : "(null)";
}

} // namespace

TEST(PlatformLocale, LocaleNamesBecomeLanguageTags) {
    struct Case {
        const char* lang;
        const char* tag;
    };
    // Installed or not, a locale gives the same tag.
    const Case cases[] = {
        {"fr_FR.UTF-8@euro", "fr-FR"}, {"pt_BR.UTF-8", "pt-BR"}, {"es_AR.UTF-8", "es-AR"},
        {"de_AT", "de-AT"},            {"sr_RS@latin", "sr-RS"}, {"en_US.ISO-8859-1", "en-US"},
        {"it", "it"},                  {"C", ""},                {"POSIX", ""},
        {"C.UTF-8", ""},               {"", ""},
    };
    for (const Case& c : cases) {
        setOnlyLocaleVariable("LANG", c.lang);
        EXPECT_EQ(platformLocaleName(), c.tag) << "LANG=" << c.lang;
    }
    clearLocaleEnvironment();
    EXPECT_EQ(platformLocaleName(), "");
}

TEST(PlatformLocale, LcAllThenLcMessagesThenLang) {
    clearLocaleEnvironment();
    setenv("LANG", "it_IT.UTF-8", 1);
    setenv("LC_MESSAGES", "fr_FR.UTF-8", 1);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(platformLocaleName(), "de-DE");
    setenv("LC_ALL", "", 1);
    EXPECT_EQ(platformLocaleName(), "fr-FR");
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(platformLocaleName(), "it-IT");
    // Another category says nothing about the language of messages.
    setOnlyLocaleVariable("LC_NUMERIC", "de_DE.UTF-8");
    EXPECT_EQ(platformLocaleName(), "");
    unsetenv("LC_NUMERIC");
}

TEST(PlatformLocale, AnInstalledLocaleIsResolvedByTheCLibrary) {
    clearLocaleEnvironment();
    installLocale("it_IT.utf8");
    setenv("LANG", "it_IT.UTF-8", 1);
    EXPECT_EQ(platformLocaleName(), "it-IT");
    // An explicit C locale for messages wins over LANG.
    setenv("LC_MESSAGES", "C.UTF-8", 1);
    EXPECT_EQ(platformLocaleName(), "");
}

TEST(PlatformLocale, TheProgramsOwnLocaleIsLeftAsItWas) {
    clearLocaleEnvironment();
    installLocale("it_IT.utf8");
    setenv("LC_ALL", "it_IT.UTF-8", 1);
    ASSERT_NE(setlocale(LC_ALL, "C"), nullptr);
    ASSERT_NE(setlocale(LC_MESSAGES, "C.UTF-8"), nullptr);
    const std::string messagesBefore = currentLocale(LC_MESSAGES);

    EXPECT_EQ(platformLocaleName(), "it-IT");

    EXPECT_EQ(currentLocale(LC_MESSAGES), messagesBefore);
    EXPECT_EQ(currentLocale(LC_NUMERIC), "C");
    EXPECT_EQ(currentLocale(LC_CTYPE), "C");
    char number[16];
    std::snprintf(number, sizeof number, "%.1f", 1.5);
    EXPECT_STREQ(number, "1.5");
    setlocale(LC_ALL, "C");
}
