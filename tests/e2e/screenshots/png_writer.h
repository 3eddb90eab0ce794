// A minimal PNG encoder for screenshots: 8-bit RGB, no interlacing, one IDAT chunk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e
{

// The bytes of a PNG file showing `rgb` (width * height pixels, three bytes each, row by row).
std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t> &rgb);

// Writes encodePng's bytes to `path`; false if the file cannot be written.
bool writePng(const std::string &path, int width, int height, const std::vector<std::uint8_t> &rgb);

} // namespace e2e
