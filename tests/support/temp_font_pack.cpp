// Temporary font packs for tests.
#include "support/temp_font_pack.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

// directory is bound to scratch.path, which is declared first and so is already built here. The
// reference lasts as long as the pack does.
TempFontPack::TempFontPack() : directory(scratch.path) {}

// An unreadable or empty source returns false and writes no file.
bool TempFontPack::addCopy(const std::string& sourcePath, const std::string& name) {
    const std::vector<unsigned char> bytes = readFileBytes(sourcePath);
    return !bytes.empty() && addBytes(name, bytes);
}

bool TempFontPack::addBytes(const std::string& name, const std::vector<unsigned char>& bytes) {
    // No subfolders are created, and an existing file of that name is overwritten.
    std::ofstream out(std::filesystem::path(directory) / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

std::vector<unsigned char> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
