// Rectangles, frames, lines and circles: recorded into the open render target's draw list.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "compat/raylib/backend.h"

namespace
{
// Turns shape calls into draw commands and corner lists for the backend; no pixel is written here.
// Rectangles, gradients and frames end in recordRect, which drops empty boxes, while lines and
// circles are computed as corner points and handed to compat::recordPolygon. ClearBackground
// chooses between clearing the screen at once and recording a clear, depending on whether a render
// target is open.
constexpr int CircleSegments = 36;

void recordRect(compat::DrawOp op, float x, float y, float width, float height, Color color, Color color2 = {})
{
    // The negated tests also reject NaN sizes, which a plain width <= 0 would let through.
    if (!(width > 0) || !(height > 0)) {
        return;
    }
    compat::DrawCommand command{};
    command.op = op;
    command.color = color;
    command.color2 = color2;
    command.x = x;
    command.y = y;
    command.w = width;
    command.h = height;
    compat::record(command);
}
} // namespace

void ClearBackground(Color color)
{
    if (!compat::drawingToTexture()) {
        compat::clearScreen(color);
        return;
    }
    // Recorded rather than done at once, so the clear keeps its place among the other commands.
    // Its box stays zero, which is why it bypasses recordRect.
    compat::DrawCommand command{};
    command.op = compat::DrawOp::Clear;
    command.color = color;
    compat::record(command);
}

void DrawRectangle(int posX, int posY, int width, int height, Color color)
{
    recordRect(compat::DrawOp::FillRect, static_cast<float>(posX), static_cast<float>(posY), static_cast<float>(width),
               static_cast<float>(height), color);
}

void DrawRectangleRec(Rectangle rec, Color color)
{
    recordRect(compat::DrawOp::FillRect, rec.x, rec.y, rec.width, rec.height, color);
}

void DrawRectangleGradientH(int posX, int posY, int width, int height, Color left, Color right)
{
    recordRect(compat::DrawOp::GradientH, static_cast<float>(posX), static_cast<float>(posY), static_cast<float>(width),
               static_cast<float>(height), left, right);
}

void DrawRectangleLinesEx(Rectangle rec, float lineThick, Color color)
{
    // The frame lies inside the rectangle; a frame thicker than half the box fills it.
    const float t = std::min({lineThick, rec.width * 0.5f, rec.height * 0.5f});
    // With a 10 by 6 box and a thickness of 5, t is 3: the top and bottom bars cover all six rows,
    // and the side bars get height 0 and are dropped by recordRect.
    DrawRectangleRec(Rectangle{rec.x, rec.y, rec.width, t}, color);
    DrawRectangleRec(Rectangle{rec.x, rec.y + rec.height - t, rec.width, t}, color);
    // The side bars start below the top bar and stop above the bottom one, so a translucent colour
    // is not blended twice at the corners.
    DrawRectangleRec(Rectangle{rec.x, rec.y + t, t, rec.height - 2 * t}, color);
    DrawRectangleRec(Rectangle{rec.x + rec.width - t, rec.y + t, t, rec.height - 2 * t}, color);
}

void DrawLineEx(Vector2 startPos, Vector2 endPos, float thick, Color color)
{
    const float dx = endPos.x - startPos.x;
    const float dy = endPos.y - startPos.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A line without length has no direction, and the divisions below would divide by zero.
    if (length <= 0 || thick <= 0) {
        return;
    }
    // (nx, ny) is perpendicular to the line and half the thickness long. From (0,0) to (10,0) with
    // thickness 4 it is (0,2), giving corners at y 2 and y -2.
    const float nx = -dy / length * thick * 0.5f;
    const float ny = dx / length * thick * 0.5f;
    // The corners run around the outline; swapping two of them would make the quad cross itself.
    const std::array<Vector2, 4> corners{Vector2{startPos.x + nx, startPos.y + ny},
                                         Vector2{endPos.x + nx, endPos.y + ny}, Vector2{endPos.x - nx, endPos.y - ny},
                                         Vector2{startPos.x - nx, startPos.y - ny}};
    compat::recordPolygon(corners.data(), static_cast<int>(corners.size()), color);
}

void DrawCircleV(Vector2 center, float radius, Color color)
{
    if (radius <= 0) {
        return;
    }
    std::array<Vector2, CircleSegments> corners{};
    for (int i = 0; i < CircleSegments; ++i) {
        // Corners are 10 degrees apart, from 0 to 350, so the first is not repeated at the end.
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / CircleSegments;
        corners[static_cast<std::size_t>(i)] =
            Vector2{center.x + radius * std::cos(a), center.y + radius * std::sin(a)};
    }
    compat::recordPolygon(corners.data(), CircleSegments, color);
}
