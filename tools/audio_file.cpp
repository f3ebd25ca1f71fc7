// Writing a generated file's bytes to disk.
#include "tools/audio_file.h"

#include <cstdio>

bool writeBinaryFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    // A short fwrite or a failed fclose, which flushes buffered bytes, both make the result false.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}
