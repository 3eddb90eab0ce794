// Drawing into a render target is recorded, not done at once: the list is rasterised when the
// target is finished. A frame whose list equals the one that made the target's pixels (a menu, a
// pause screen) is not drawn again; a changed frame draws again only the rows whose calls changed,
// and tells which rows those are, so that a platform presents only them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "compat/raylib/backend.h"
#include "compat/raylib/raster.h"

namespace compat
{
namespace
{
unsigned openTarget = 0; // the render target between BeginTextureMode and EndTextureMode

void execute(const DrawList &list, const DrawCommand &c, Surface target)
{
    switch (c.op) {
    case DrawOp::Clear:
        raster::clear(target, c.color);
        break;
    case DrawOp::FillRect:
        raster::fillRect(target, c.x, c.y, c.w, c.h, c.color);
        break;
    case DrawOp::GradientH:
        raster::fillGradientH(target, c.x, c.y, c.w, c.h, c.color, c.color2);
        break;
    case DrawOp::Polygon:
        raster::fillConvexPolygon(target, list.points.data() + c.pointsIndex, c.corners, c.color);
        break;
    case DrawOp::Blit:
        if (TextureSlot *source = textureSlot(c.texture)) {
            raster::blit(target, source->surface(), c.sx, c.sy, c.sw, c.sh, c.x, c.y, c.w, c.h, c.color);
        }
        break;
    }
}

void execute(const DrawList &list, Surface target)
{
    for (const DrawCommand &c : list.commands) {
        execute(list, c, target);
    }
}

void markAllChanged(TextureSlot &slot)
{
    slot.unpresented.add(0, slot.height);
    ++slot.version;
}

// A list too long to keep is drawn straight onto the pixels, in parts.
void drawInPlace(TextureSlot &slot)
{
    execute(slot.recording, slot.surface());
    slot.recording.commands.clear();
    slot.recording.points.clear();
    slot.recording.overflowed = true;
    markAllChanged(slot);
}

// A row's digest folds in, in order, every call whose box reaches the row. Two frames whose calls
// for a row are the same give the row the same pixels, as every frame starts from a clear. The
// fold takes four bytes a step rather than one: a changed frame digests every call, and a byte at a
// time was the dearest part of a frame of play. Every step is invertible (an odd multiplier, a
// shift folded in), so two calls that differ in one field never fold to the same digest.
static_assert(sizeof(DrawCommand) % sizeof(std::uint32_t) == 0 && sizeof(Vector2) % sizeof(std::uint32_t) == 0,
              "calls and corners are folded four bytes a step");
std::uint64_t digestOf(const DrawList &list, const DrawCommand &c)
{
    constexpr std::uint64_t Prime = 0x100000001b3ULL;
    std::uint64_t h = 0xcbf29ce484222325ULL;
    const auto fold = [&](const void *data, std::size_t size) {
        const auto *bytes = static_cast<const unsigned char *>(data);
        for (std::size_t i = 0; i < size; i += sizeof(std::uint32_t)) {
            std::uint32_t word = 0;
            std::memcpy(&word, bytes + i, sizeof word);
            h = (h ^ word) * Prime;
            h ^= h >> 29;
        }
    };
    fold(&c, sizeof c);
    if (c.op == DrawOp::Polygon) {
        fold(list.points.data() + c.pointsIndex, sizeof(Vector2) * static_cast<std::size_t>(c.corners));
    }
    return h;
}

// The rows [first, end) that a call may touch; a little more than it does is harmless.
RowRange rowsOf(const DrawList &list, const DrawCommand &c, int height)
{
    RowRange rows{0, height};
    switch (c.op) {
    case DrawOp::Clear:
        break;
    case DrawOp::FillRect:
    case DrawOp::GradientH:
    case DrawOp::Blit:
        rows.first = static_cast<int>(c.y);
        rows.end = rows.first + std::max(static_cast<int>(c.h), 1);
        break;
    case DrawOp::Polygon: {
        const Vector2 *corners = list.points.data() + c.pointsIndex;
        float top = corners[0].y;
        float bottom = corners[0].y;
        for (int i = 1; i < c.corners; ++i) {
            top = std::min(top, corners[i].y);
            bottom = std::max(bottom, corners[i].y);
        }
        rows.first = static_cast<int>(std::floor(top)) - 1;
        rows.end = static_cast<int>(std::ceil(bottom)) + 1;
        break;
    }
    }
    return RowRange{std::clamp(rows.first, 0, height), std::clamp(rows.end, 0, height)};
}

void digestRows(const DrawList &list, std::vector<std::uint64_t> &digests)
{
    std::fill(digests.begin(), digests.end(), 0);
    const int height = static_cast<int>(digests.size());
    for (const DrawCommand &c : list.commands) {
        const std::uint64_t h = digestOf(list, c);
        const RowRange rows = rowsOf(list, c, height);
        for (int y = rows.first; y < rows.end; ++y) {
            std::uint64_t &d = digests[static_cast<std::size_t>(y)];
            d = (d ^ h) * 0x9E3779B97F4A7C15ULL + 1;
        }
    }
}

// Draws again the rows of one band, with only the calls that reach it: the rest would be clipped
// away call by call, and a frame of play draws a few thin bands of a long list.
void executeBand(const DrawList &list, Surface target, RowRange band)
{
    target.clipFirst = band.first;
    target.clipEnd = band.end;
    for (const DrawCommand &c : list.commands) {
        const RowRange rows = rowsOf(list, c, target.height);
        if (rows.first < band.end && band.first < rows.end) {
            execute(list, c, target);
        }
    }
}

bool startsWithClear(const DrawList &list)
{
    return !list.commands.empty() && list.commands.front().op == DrawOp::Clear && list.commands.front().color.a == 255;
}
} // namespace

// Compared as bytes, in one pass over each list, rather than field by field: a still frame compares
// its whole list with the last one's. Equal bytes draw the same pixels; the only values that
// compare equal with different bytes (0 and -0) at worst draw a frame again.
static_assert(sizeof(DrawCommand) == 14 * sizeof(std::uint32_t), "a call has no padding to compare");
static_assert(sizeof(Vector2) == 2 * sizeof(float), "a corner has no padding to compare");
bool DrawList::sameAs(const DrawList &other) const
{
    const auto sameBytes = [](const auto &a, const auto &b) {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), sizeof a[0] * a.size()) == 0);
    };
    return !overflowed && !other.overflowed && sameBytes(commands, other.commands) && sameBytes(points, other.points);
}

void resetDrawing()
{
    openTarget = 0;
}

bool drawingToTexture()
{
    return openTarget != 0;
}

void openRenderTarget(unsigned id)
{
    finishRenderTarget();
    TextureSlot *slot = textureSlot(id);
    if (slot != nullptr && slot->renderTarget) {
        openTarget = id;
        slot->recording.clear();
    }
}

void record(const DrawCommand &command)
{
    TextureSlot *slot = textureSlot(openTarget);
    if (slot == nullptr) {
        return;
    }
    if (slot->recording.commands.size() >= MaxDrawCommands) {
        drawInPlace(*slot);
    }
    slot->recording.commands.push_back(command);
}

void recordPolygon(const Vector2 *corners, int count, Color color)
{
    TextureSlot *slot = textureSlot(openTarget);
    if (slot == nullptr || count < 3 || count > DrawCommand::MaxCorners) {
        return;
    }
    if (slot->recording.points.size() + static_cast<std::size_t>(count) > MaxDrawPoints) {
        drawInPlace(*slot);
    }
    DrawCommand command{};
    command.op = DrawOp::Polygon;
    command.color = color;
    command.corners = count;
    command.pointsIndex = static_cast<std::uint32_t>(slot->recording.points.size());
    slot->recording.points.insert(slot->recording.points.end(), corners, corners + count);
    record(command);
}

void finishRenderTarget()
{
    TextureSlot *slot = textureSlot(openTarget);
    openTarget = 0;
    if (slot == nullptr) {
        return;
    }
    DrawList &recording = slot->recording;
    if (recording.overflowed || !startsWithClear(recording)) {
        // Drawn over what is there, so every row may change.
        execute(recording, slot->surface());
        markAllChanged(*slot);
        slot->digestsValid = false;
    } else if (!recording.sameAs(slot->drawn)) {
        // Only the rows whose calls differ from the last frame's are drawn again, each from its clear.
        digestRows(recording, slot->nextDigests);
        RowBands changed;
        int runStart = -1;
        for (int y = 0; y <= slot->height; ++y) {
            const bool differs =
                y < slot->height && (!slot->digestsValid || slot->nextDigests[static_cast<std::size_t>(y)] !=
                                                                slot->rowDigests[static_cast<std::size_t>(y)]);
            if (differs && runStart < 0) {
                runStart = y;
            } else if (!differs && runStart >= 0) {
                changed.add(runStart, y);
                runStart = -1;
            }
        }
        for (const RowRange &band : changed) {
            executeBand(recording, slot->surface(), band);
        }
        std::swap(slot->rowDigests, slot->nextDigests);
        slot->digestsValid = true;
        if (!changed.empty()) {
            slot->unpresented.add(changed);
            ++slot->version;
        }
    }
    std::swap(slot->drawn, slot->recording);
    slot->recording.clear();
}

} // namespace compat
