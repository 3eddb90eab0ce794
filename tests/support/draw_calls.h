// Reading back what the code under test drew through the stand-in for raylib.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "raylib.h"

namespace testsupport
{

bool sameColour(Color a, Color b);
bool sameRect(Rectangle a, Rectangle b);

// One text drawn: what, at which y, at which size, in which colour.
struct Line {
    std::string text;
    float y;
    float size;
    Color colour;
};

bool operator==(const Line &a, const Line &b);
std::ostream &operator<<(std::ostream &out, const Line &line);

// The texts of the calls recorded so far, in drawing order.
std::vector<Line> drawnLines();

} // namespace testsupport
