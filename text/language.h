// The seven built-in languages and the choice of one from the system locale at start-up.
#pragma once

#include "text/strings.h"

#include <array>
#include <string>

// A supported language: its locale code ("en", "pt_BR", ...) and its texts.
struct LocaleEntry {
    std::string code;
    const StringTable* table;
};

constexpr int kLocaleCount = 7;

// In search order: en, fr, de, it, pt_BR, es_MX, es_ES; entry 0 is the default.
extern const std::array<LocaleEntry, kLocaleCount> gLocales;
// The chosen language's texts; English until selectLanguage runs, never null.
extern const StringTable* gStrings;
// The chosen language's string 0: "," or ".".
extern std::string gThousandsSeparator;

// Picks the language from the system locale, logs "Locale is <code>" and sets gStrings and
// gThousandsSeparator.
void selectLanguage();
// The supported code for this system's locale; always one of gLocales' codes.
std::string systemLocaleName();
// True with the system's locale name ("fr-FR") written into name; false when it has none.
bool localeFromLocaleName(std::string& name);
// The code of gLocales entry 0, "en".
std::string defaultLocaleCode();
// The supported code for a locale name written with "_" ("pt_PT" gives "pt_BR"): the exact
// code, else the first code of the same language, else "en". Case-sensitive.
std::string matchLocale(const std::string& name);
// The table of the entry whose code equals code exactly, else entry 0's.
const StringTable* findStringTable(std::string code);
