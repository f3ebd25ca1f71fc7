// Writing a generated file's bytes to disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes (replacing) the whole file; false when it cannot be created or written completely.
bool writeBinaryFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
