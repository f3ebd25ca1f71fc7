// Test helpers that set the locale variables the program reads its language from.
#pragma once

// Unsets LC_ALL, LC_MESSAGES, LANG, LANGUAGE and LOCPATH.
void clearLocaleEnvironment();
// Clears the locale variables, then sets variable (such as "LANG") to value.
void setOnlyLocaleVariable(const char* variable, const char* value);
