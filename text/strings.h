// The identifiers of every translated text and the shape of a language table.
#pragma once

#include <array>
#include <string>

// One identifier per visible text; every language table holds them all, in this order.
enum StringId {
    // Each value is also the index of its text in a StringTable and in the array given to
    // makeStringTable, so the values are written out explicitly; inserting an identifier anywhere
    // but at the end means renumbering every one after it and inserting its text at the same
    // position in each language's list.
    StrThousandsSeparator = 0,
    StrPressAnyButton = 1,
    StrPlay = 2,
    StrOptions = 3,
    StrHowToPlay = 4,
    StrCredits = 5,
    StrExit = 6,
    StrSwitchProfile = 7,
    StrPlayWaves = 8,
    StrStartFromWave = 9,
    StrPlayEndless = 10,
    StrGameMode = 11,
    StrModeWaves = 12,
    StrModeEndless = 13,
    StrContinue = 14,
    StrBack = 15,
    StrYes = 16,
    StrNo = 17,
    StrPausedTitle = 18,
    StrExitToMenu = 19,
    StrExitToMenuQuestion = 20,
    StrRestartGameQuestion = 21,
    StrRestart = 22,
    StrRestartFromWave = 23,
    StrCheckpointUnlocked = 24,
    StrVictoryTitle = 25,
    StrGameTitle = 26,
    StrHintMove = 27,
    StrHintShoot = 28,
    StrHintSuperbeam = 29,
    StrHintCollectTrinkets = 30,
    StrHintFillSuperbeam = 31,
    StrHintMultiplierMeters = 32,
    StrKeysMove = 33,
    StrKeysShoot = 34,
    StrKeysSuperbeam = 35,
    StrPadAltMove = 36,
    StrPadAltShoot = 37,
    StrPadSuperbeam = 38,
    StrPadMove = 39,
    StrPadShoot = 40,
    StrPadAltSuperbeam = 41,
    StrKeyR = 42,
    StrCollect = 43,
    StrSuperbeamReady = 44,
    StrYourScore = 45,
    StrYourHighScore = 46,
    StrYourNewHighScore = 47,
    StrStatWaves = 48,
    StrRange = 49,
    StrEnd = 50,
    StrStatZones = 51,
    StrStatBaddiesZapped = 52,
    StrStatMaxMultiplier = 53,
    StrStatSuperbeamsUsed = 54,
    StrStatTrinketsCollected = 55,
    StrNextRival = 56,
    StrOptShowTutorial = 57,
    StrOptShowCollect = 58,
    StrOptSoundVolume = 59,
    StrOptMusicVolume = 60,
    StrOptVibration = 61,
    StrOptControlType = 62,
    StrOptKeyboardMouse = 63,
    StrOptDeadzone = 64,
    StrOptWindowMode = 65,
    StrOptWindowed = 66,
    StrOptFullscreen = 67,
    StrCreditsPresents = 68,
    StrCreditsVideogameBy = 69,
    StrCreditsDesign = 70,
    StrCreditsSoundDesign = 71,
    StrCreditsMusic = 72,
    StrCreditsTesting = 73,
    StrCreditsLocalization = 74,
    StrCreditsFontBy = 75,
    StrCreditsThanks = 76,
    StrHudSuperbeam = 77,
    StrHudReady = 78,
    StrHudWave = 79,
    StrHudZone = 80,
    StrHudLives = 81,
    StrLeaderboard = 82,
    StrLeaderboards = 83,
    StrFilter = 84,
    StrFilterWorld = 85,
    StrFilterFriends = 86,
    StrHelpControlsTitle = 87,
    StrHelpMove = 88,
    StrHelpShoot = 89,
    StrHelpSuperbeam = 90,
    StrHelpGameplayTitle = 91,
    StrHelpZapBaddies = 92,
    StrHelpCollectTrinkets = 93,
    StrHelpFillMeters = 94,
    StrHelpHurry = 95,
    StrHelpUseSuperbeam = 96,
    StrHelpMeterFull = 97,
    StrHelpKeepSuperbeamGoing = 98,
    StrHelpSuperbeamTitle = 99,
    StrHelpDoubleDamage = 100,
    StrHelpKeepSuperbeamGoing2 = 101,
    StrHelpMultiplierTwice = 102,
    StrHelpShielded = 103,
    StrHelpToughSpot = 104,
    StrHelpKeyToHighScores = 105,
    StrHelpTrinketsTitle = 106,
    StrHelpCollectToFill = 107,
    StrHelpCubeValue = 108,
    StrHelpCubesDecrease = 109,
    StrHelpGameModesTitle = 110,
    StrHelpWavesMode = 111,
    StrHelpWavesModeText = 112,
    StrHelpForAllPlayers = 113,
    StrHelpEndlessMode = 114,
    StrHelpEndlessModeText = 115,
    StrHelpForExperts = 116,
    StrSwitchProfileQuestion = 117,
    StrProgressLostLine1 = 118,
    StrProgressLostLine2 = 119,
    StrProfile = 120,
    StrProfiles = 121,
    StrGamercard = 122,
    StrGamercards = 123,
    StrViewOne = 124,
    StrViewMany = 125,
    StrNoneToView = 126,
    StrNetworkErrorLine1 = 127,
    // Remains the last identifier only while the static_assert below names it; when another is
    // appended, the assert must name the new one and StringCount must grow by one.
    StrNetworkErrorLine2 = 128,
};

// The size of every StringTable and of the array makeStringTable takes by reference.
constexpr int StringCount = 129;
// Ties StringCount to the last identifier, so changing one without the other stops the build:
// raising StringCount to 130 with no identifier at 129 fails here.
static_assert(StrNetworkErrorLine2 + 1 == StringCount, "identifiers run from 0 without gaps");

// One language: a UTF-8 text per StringId.
using StringTable = std::array<std::string, StringCount>;

// Builds a table from exactly StringCount texts; a table with a missing or extra line does not
// compile.
inline StringTable makeStringTable(const char* const (&texts)[StringCount]) {
    // Default-constructed, so all StringCount strings start empty before the loop fills each of
    // them.
    StringTable table;
    // id walks 0 to 128, the numbers the StringId values carry, so texts[5] becomes the text for
    // StrCredits.
    for (int id = 0; id < StringCount; ++id) {
        // Copies the UTF-8 bytes up to the first null character; each entry must be a non-null
        // pointer, since building a std::string from null is undefined.
        table[id] = texts[id];
    }
    return table;
}

// The built-in languages, each in its own strings_<code>.cpp.
extern const StringTable gEnglishStrings;
// Each table is defined in another translation unit; reading one during another file's static
// initialisation may find it not yet built, because initialisation order across files is
// unspecified.
extern const StringTable gFrenchStrings;
extern const StringTable gGermanStrings;
extern const StringTable gItalianStrings;
extern const StringTable gBrazilianPortugueseStrings;
extern const StringTable gMexicanSpanishStrings;
extern const StringTable gSpainSpanishStrings;
