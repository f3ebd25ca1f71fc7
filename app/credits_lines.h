// What the credits scroll: the lines with their styles, the author's note and the version text.
#pragma once

#include <string>
#include <vector>

// One line of the credits list; style indexes kCreditStyles.
struct CreditLine {
    std::string text;
    int style = 0;
};

// A line style: text size in units of 12 and the UI font.
struct CreditStyle {
    int size;
    int font;
};

constexpr int kCreditStyleCount = 5;
extern const CreditStyle kCreditStyles[kCreditStyleCount];

// Blank lines still take the height of their style's line.
constexpr int kCreditSpacerStyle = 3;
constexpr int kCreditNoteStyle = 3;
extern const CreditLine kCreditSpacer;

constexpr const char* kVersionText = "v1.10";

constexpr int kCreditHeadLineCount = 39;
constexpr int kCreditSpacerCount = 12;   // between the credits and the author's note
constexpr int kAuthorNoteLineCount = 40;
extern const char* const kAuthorNote[kAuthorNoteLineCount];

// The whole list: the credits, the gap, then the author's note. The localised head is built on the
// first call and kept; every call returns a fresh copy.
std::vector<CreditLine> creditsLines();
