// Parameterised cases named after their own name field, so a case keeps one readable name from run
// to run and can be run again by it.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// The text as a test name: every character that is neither a letter nor a digit becomes '_'.
inline std::string testCaseName(std::string text) {
    for (char& ch : text) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            ch = '_';
        }
    }
    return text;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for a case record with a `name` field.
struct CaseNamed {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return testCaseName(info.param.name);
    }
};
