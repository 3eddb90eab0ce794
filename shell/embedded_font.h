// The TrueType font compiled into the program (generated at build time).
#pragma once

#include <cstddef>

extern const unsigned char embeddedFontData[];
extern const std::size_t embeddedFontSize;
