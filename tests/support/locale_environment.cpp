// Setting the locale variables for tests.
#include "support/locale_environment.h"

#include <cstdlib>
#include <initializer_list>

void clearLocaleEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE", "LOCPATH"}) {
        unsetenv(variable);
    }
}

void setOnlyLocaleVariable(const char* variable, const char* value) {
    clearLocaleEnvironment();
    // Clearing first leaves this as the only locale variable, so nothing like LC_ALL can override
    // it; overwrite 1 replaces any earlier value.
    setenv(variable, value, 1);
}
