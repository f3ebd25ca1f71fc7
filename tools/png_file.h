// Writes RGBA pictures as PNG files, byte for byte the same on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes width x height straight-alpha RGBA bytes (row by row) to path; false on any failure.
bool writeRgbaPng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);
