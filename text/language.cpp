// Language tables by locale code, and the start-up choice among them.
#include "text/language.h"

#include "engine/log.h"
#include "engine/platform.h"
#include "text/format.h"

#include <algorithm>

// Spanish other than es_ES falls to es_MX and all Portuguese to pt_BR because of this order.
const std::array<LocaleEntry, kLocaleCount> gLocales = {{
    {"en", &gEnglishStrings},
    {"fr", &gFrenchStrings},
    {"de", &gGermanStrings},
    {"it", &gItalianStrings},
    {"pt_BR", &gBrazilianPortugueseStrings},
    {"es_MX", &gMexicanSpanishStrings},
    {"es_ES", &gSpainSpanishStrings},
}};

// English from the first instant, so an early lookup reads text instead of a null table.
const StringTable* gStrings = &gEnglishStrings;
std::string gThousandsSeparator = ",";

namespace {

bool isCodeOfLanguage(const std::string& code, const std::string& language) {
    const std::string prefix = language + "_";
    return code == language || code.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

void selectLanguage() {
    const std::string code = systemLocaleName();
    logMessage("Locale is %s", code.c_str());
    gStrings = findStringTable(code);
    gThousandsSeparator = getString(StrThousandsSeparator);
}

std::string systemLocaleName() {
    std::string name;
    if (!localeFromLocaleName(name)) {
        name = defaultLocaleCode();
    }
    std::replace(name.begin(), name.end(), '-', '_');
    return matchLocale(name);
}

bool localeFromLocaleName(std::string& name) {
    const std::string locale = platformLocaleName();
    if (locale.empty()) {
        return false;
    }
    name = locale;
    return true;
}

std::string defaultLocaleCode() {
    return gLocales[0].code;
}

std::string matchLocale(const std::string& name) {
    for (const LocaleEntry& entry : gLocales) {
        if (entry.code == name) {
            return entry.code;
        }
    }
    const std::string language = name.substr(0, name.find('_'));
    for (const LocaleEntry& entry : gLocales) {
        if (isCodeOfLanguage(entry.code, language)) {
            return entry.code;
        }
    }
    return defaultLocaleCode();
}

const StringTable* findStringTable(std::string code) {
    for (const LocaleEntry& entry : gLocales) {
        if (entry.code == code) {
            return entry.table;
        }
    }
    return gLocales[0].table;
}
