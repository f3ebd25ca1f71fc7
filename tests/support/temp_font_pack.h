// A temporary folder pack holding copies of the system's DejaVu fonts, for font tests.
#pragma once

#include "support/pack_fixture.h"

#include <string>
#include <vector>

constexpr const char* kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuSansLightPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-ExtraLight.ttf";

class TempFontPack {
public:
    // Creates an empty folder under the temporary directory; removed again on destruction.
    TempFontPack();
    TempFontPack(const TempFontPack&) = delete;
    TempFontPack& operator=(const TempFontPack&) = delete;

    // Copies the font file at sourcePath into the pack as name.
    bool addCopy(const std::string& sourcePath, const std::string& name);
    // Writes bytes into the pack as name.
    bool addBytes(const std::string& name, const std::vector<unsigned char>& bytes);

    ScratchDir scratch;
    const std::string& directory;
};

// The whole file, empty when it cannot be read.
std::vector<unsigned char> readFileBytes(const std::string& path);
