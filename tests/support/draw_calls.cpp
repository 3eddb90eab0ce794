/*
 * Turns recorded text calls into Line values that tests compare exactly, with no tolerance, and
 * print when they differ; sameColour and sameRect compare the plain raylib structs field by field.
 */
#include "tests/support/draw_calls.h"

#include "tests/support/fake_raylib.h"

namespace testsupport
{

bool sameColour(Color a, Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool sameRect(Rectangle a, Rectangle b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool operator==(const Line &a, const Line &b)
{
    return a.text == b.text && a.y == b.y && a.size == b.size && sameColour(a.colour, b.colour);
}

std::ostream &operator<<(std::ostream &out, const Line &line)
{
    // A stream prints an unsigned char as a character, so int{} makes the channels readable
    // numbers. Alpha is left out: lines differing only in alpha print alike.
    return out << "\"" << line.text << "\" at y " << line.y << " size " << line.size << " colour ("
               << int{line.colour.r} << ", " << int{line.colour.g} << ", " << int{line.colour.b} << ")";
}

std::vector<Line> drawnLines()
{
    std::vector<Line> lines;
    for (const fake::DrawCall &call : fake::callsOf(fake::Call::Text)) {
        lines.push_back(Line{call.text, call.from.y, call.size, call.color});
    }
    return lines;
}

} // namespace testsupport
