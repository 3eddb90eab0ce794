// Drawing text: glyphs copied from a font's atlas into the open render target, the backend's
// default font's texture, and the frame-rate counter.
#include <cstdint>

#include "compat/raylib/backend.h"
#include "compat/raylib/text.h"

namespace
{
constexpr float FpsTextSize = 20;
Font defaultFont{}; // made when the window opens, released when it closes
} // namespace

namespace compat
{

void loadDefaultFont()
{
    const Image atlas = buildDefaultFont(defaultFont);
    defaultFont.texture = LoadTextureFromImage(atlas);
    UnloadImage(atlas);
}

void unloadDefaultFont()
{
    releaseTexture(defaultFont.texture.id);
    releaseFontMemory(defaultFont);
    defaultFont = Font{};
}

} // namespace compat

Font GetFontDefault(void)
{
    return defaultFont;
}

void UnloadFont(Font font)
{
    if (font.texture.id == defaultFont.texture.id) {
        return; // the built-in font belongs to the window and goes with it
    }
    compat::releaseTexture(font.texture.id);
    compat::releaseFontMemory(font);
}

void DrawTextEx(Font font, const char *text, Vector2 position, float fontSize, float spacing, Color tint)
{
    if (text == nullptr || font.glyphs == nullptr || font.recs == nullptr || !compat::drawingToTexture()) {
        return;
    }
    const float scale = fontSize / static_cast<float>(font.baseSize);
    const int padding = font.glyphPadding;
    float x = 0;
    float y = 0;
    for (const char *c = text; *c != '\0'; ++c) {
        if (*c == '\n') {
            x = 0;
            y += fontSize + compat::TextLineSpacing;
            continue;
        }
        const int index = compat::glyphIndex(font, static_cast<unsigned char>(*c));
        if (*c != ' ' && *c != '\t') {
            // The glyph's box with its padding, so that the copy scales whole texels.
            const Rectangle &rec = font.recs[index];
            const GlyphInfo &glyph = font.glyphs[index];
            compat::DrawCommand command{};
            command.op = compat::DrawOp::Blit;
            command.color = tint;
            command.texture = font.texture.id;
            command.sx = static_cast<std::int32_t>(rec.x) - padding;
            command.sy = static_cast<std::int32_t>(rec.y) - padding;
            command.sw = static_cast<std::int32_t>(rec.width) + 2 * padding;
            command.sh = static_cast<std::int32_t>(rec.height) + 2 * padding;
            command.x = position.x + x + static_cast<float>(glyph.offsetX - padding) * scale;
            command.y = position.y + y + static_cast<float>(glyph.offsetY - padding) * scale;
            command.w = static_cast<float>(command.sw) * scale;
            command.h = static_cast<float>(command.sh) * scale;
            compat::record(command);
        }
        x += compat::glyphAdvance(font, index) * scale + spacing;
    }
}

void DrawFPS(int posX, int posY)
{
    const int fps = compat::averageFps();
    Color color = LIME;
    if (fps < 15) {
        color = RED;
    } else if (fps < 30) {
        color = Color{255, 161, 0, 255};
    }
    // The default font's own gap after each glyph is the counter's spacing: 2 pixels at size 20.
    DrawTextEx(defaultFont, TextFormat("%2i FPS", fps), Vector2{static_cast<float>(posX), static_cast<float>(posY)},
               FpsTextSize, 0, color);
}
