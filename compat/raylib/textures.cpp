// Texture slots: images and render targets kept as pixels in memory, and copies between them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <utility>

#include "compat/raylib/backend.h"
#include "compat/raylib/fatal.h"

namespace compat
{
namespace
{
// Keeps textures and render targets in a fixed table of slots, with pixels converted to the
// backend's own format. A texture id is its slot's index plus one, which leaves 0 to mean no
// texture; the loaders return 0 on failure and the other functions look ids up through textureSlot
// or pass them to the backend. Between BeginTextureMode and EndTextureMode copies are recorded for
// the open target, and otherwise they are queued for the screen.
std::array<TextureSlot, TextureSlots> slots;

unsigned store(TextureSlot slot)
{
    for (unsigned i = 0; i < TextureSlots; ++i) {
        if (!slots[i].used) {
            slots[i] = std::move(slot);
            slots[i].used = true;
            return i + 1;
        }
    }
    return 0;
}

// A texture whose memory is not to be had: the program cannot go on without its canvas or font.
[[noreturn]] void outOfTextureMemory(const char *what, int width, int height)
{
    char line[128];
    std::snprintf(line, sizeof line, "cannot allocate the memory of %s of %d x %d pixels", what, width, height);
    fail(line);
}
} // namespace

// The test for 0 must come before the indexing, since id - 1 would wrap around in unsigned
// arithmetic. The pointer leads into the table, so after a release it refers to an emptied or
// reused slot.
TextureSlot *textureSlot(unsigned id)
{
    if (id == 0 || id > TextureSlots || !slots[id - 1].used) {
        return nullptr;
    }
    return &slots[id - 1];
}

// Unknown or already released ids are ignored, so releasing twice in a row does no harm.
void releaseTexture(unsigned id)
{
    if (textureSlot(id) != nullptr) {
        slots[id - 1] = TextureSlot{};
    }
}

void releaseAllTextures()
{
    // Counts ids, not indices, hence 1 up to and including TextureSlots.
    for (unsigned id = 1; id <= TextureSlots; ++id) {
        releaseTexture(id);
    }
}

} // namespace compat

using compat::TextureSlot;

RenderTexture2D LoadRenderTexture(int width, int height)
{
    RenderTexture2D target{};
    if (!compat::windowReady() || width <= 0 || height <= 0) {
        return target;
    }
    TextureSlot slot;
    slot.renderTarget = true;
    slot.width = width;
    slot.height = height;
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // A new render target is transparent black, and everything a frame needs is reserved now.
    try {
        slot.pixels.assign(count, 0);
        slot.rowDigests.assign(static_cast<std::size_t>(height), 0);
        slot.nextDigests.assign(static_cast<std::size_t>(height), 0);
        for (compat::DrawList *list : {&slot.recording, &slot.drawn}) {
            list->commands.reserve(compat::MaxDrawCommands);
            list->points.reserve(compat::MaxDrawPoints);
        }
    } catch (const std::bad_alloc &) {
        compat::outOfTextureMemory("a render texture", width, height);
    }
    slot.unpresented.add(0, height);
    const unsigned id = compat::store(std::move(slot));
    if (id == 0) {
        return target;
    }
    target.id = id;
    target.texture = Texture2D{id, width, height, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    return target;
}

void UnloadRenderTexture(RenderTexture2D target)
{
    compat::releaseTexture(target.texture.id);
}

// raylib's rule: a texture is valid when it was made (whether it is still loaded is not asked). A
// render texture here has no depth buffer of its own to be valid too.
bool IsTextureValid(Texture2D texture)
{
    return texture.id > 0 && texture.width > 0 && texture.height > 0 && texture.format > 0 && texture.mipmaps > 0;
}

bool IsRenderTextureValid(RenderTexture2D target)
{
    return target.id > 0 && IsTextureValid(target.texture);
}

Texture2D LoadTextureFromImage(Image image)
{
    Texture2D result{};
    if (!compat::windowReady() || image.data == nullptr || image.width <= 0 || image.height <= 0) {
        return result;
    }
    TextureSlot slot;
    slot.width = image.width;
    slot.height = image.height;
    const auto count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    try {
        slot.pixels.resize(count);
    } catch (const std::bad_alloc &) {
        compat::outOfTextureMemory("a texture", image.width, image.height);
    }
    compat::Pixel *pixels = slot.pixels.data();
    const auto *source = static_cast<const unsigned char *>(image.data);
    // One loop per format, so that each pixel costs its conversion alone: a font's atlas is a large
    // picture converted while the program starts.
    switch (image.format) {
    case PIXELFORMAT_UNCOMPRESSED_GRAYSCALE:
        for (std::size_t i = 0; i < count; ++i) {
            pixels[i] = compat::pixelOf(Color{source[i], source[i], source[i], 255});
        }
        break;
    case PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA:
        for (std::size_t i = 0; i < count; ++i) {
            pixels[i] = compat::pixelOf(Color{source[i * 2], source[i * 2], source[i * 2], source[i * 2 + 1]});
        }
        break;
    default:
        for (std::size_t i = 0; i < count; ++i) {
            pixels[i] = compat::pixelOf(Color{source[i * 4], source[i * 4 + 1], source[i * 4 + 2], source[i * 4 + 3]});
        }
        break;
    }
    const unsigned id = compat::store(std::move(slot));
    if (id != 0) {
        result = Texture2D{id, image.width, image.height, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    }
    return result;
}

void SetTextureFilter(Texture2D texture, int filter)
{
    if (TextureSlot *slot = compat::textureSlot(texture.id)) {
        // There are just two modes: every filter other than point counts as bilinear.
        slot->bilinear = filter != TEXTURE_FILTER_POINT;
    }
}

void BeginTextureMode(RenderTexture2D target)
{
    compat::openRenderTarget(target.texture.id);
}

// Names no target, so each BeginTextureMode needs its own end before another target is opened.
void EndTextureMode(void)
{
    compat::finishRenderTarget();
}

// Into a render target: a nearest-texel copy, upright (the program draws only glyphs this way).
// Onto the screen: a copy that the platform scales when it presents, with the texture's filter.
void DrawTexturePro(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin, float /*rotation*/, Color tint)
{
    if (compat::textureSlot(texture.id) == nullptr) {
        return;
    }
    // The origin is the point of the box that lands on dest: with dest at (100,50) and origin
    // (10,5), the box starts at (90,45). Rotation is ignored.
    const Rectangle placed{dest.x - origin.x, dest.y - origin.y, dest.width, dest.height};
    if (compat::drawingToTexture()) {
        compat::DrawCommand command{};
        command.op = compat::DrawOp::Blit;
        command.color = tint;
        command.texture = texture.id;
        command.sx = static_cast<std::int32_t>(source.x);
        command.sy = static_cast<std::int32_t>(source.y);
        // A negative size loses its sign here, so -16 copies 16 texels unflipped; the screen copy
        // below gets the source rectangle with its signs intact.
        command.sw = static_cast<std::int32_t>(std::fabs(source.width));
        command.sh = static_cast<std::int32_t>(std::fabs(source.height));
        command.x = placed.x;
        command.y = placed.y;
        command.w = placed.width;
        command.h = placed.height;
        compat::record(command);
        return;
    }
    compat::addScreenCopy(compat::ScreenCopy{texture.id, source, placed, tint});
}
