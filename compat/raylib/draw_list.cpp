// Drawing into a render target is recorded, not done at once: the list is rasterised when the
// target is finished. A frame whose list equals the one that made the target's pixels (a menu, a
// pause screen) is not drawn again, and a changed frame tells which rows it changed, so that a
// platform presents only those.
#include <algorithm>
#include <utility>

#include "backend.h"
#include "raster.h"

namespace compat
{
namespace
{
unsigned openTarget = 0;

void execute(const DrawList &list, Surface target)
{
    for (const DrawCommand &c : list.commands) {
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

bool startsWithClear(const DrawList &list)
{
    return !list.commands.empty() && list.commands.front().op == DrawOp::Clear && list.commands.front().color.a == 255;
}
} // namespace

bool DrawList::sameAs(const DrawList &other) const
{
    return !overflowed && !other.overflowed && commands == other.commands && points == other.points;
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
    if (recording.overflowed) {
        execute(recording, slot->surface());
        markAllChanged(*slot);
    } else if (!(startsWithClear(recording) && recording.sameAs(slot->drawn))) {
        // Drawn on the second buffer and compared row by row with the picture it replaces.
        Surface back{slot->back.data(), slot->width, slot->height, slot->width};
        if (!startsWithClear(recording)) {
            std::copy(slot->pixels.begin(), slot->pixels.end(), slot->back.begin());
        }
        execute(recording, back);
        const RowBands changed = raster::changedRows(back, slot->surface());
        std::swap(slot->pixels, slot->back);
        if (!changed.empty()) {
            slot->unpresented.add(changed);
            ++slot->version;
        }
    }
    std::swap(slot->drawn, slot->recording);
    slot->recording.clear();
}

} // namespace compat
