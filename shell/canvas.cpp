#include "shell/canvas.h"

#include <algorithm>

#include "shell/embedded_font.h"

Font uiFont{};

namespace
{
constexpr int FontBaseSize = 64;   // glyphs are rasterised once at 64 px and scaled down when drawn
constexpr int FontGlyphCount = 95; // codepoints 32 (space) to 126 (tilde)
constexpr int FontPadding = 4;
} // namespace

Canvas loadCanvas()
{
    Canvas canvas{LoadRenderTexture(CanvasWidth, CanvasHeight)};
    SetTextureFilter(canvas.target.texture, TEXTURE_FILTER_BILINEAR);
    return canvas;
}

void unloadCanvas(Canvas &canvas)
{
    UnloadRenderTexture(canvas.target);
    canvas.target = RenderTexture2D{};
}

Rectangle letterboxRect()
{
    const auto w = static_cast<float>(GetScreenWidth());
    const auto h = static_cast<float>(GetScreenHeight());
    const float s = std::min(w * (1.0f / CanvasWidth), h / CanvasHeight);
    return Rectangle{(w - CanvasWidth * s) * 0.5f, (h - CanvasHeight * s) * 0.5f, CanvasWidth * s, CanvasHeight * s};
}

void pointMouseAtCanvas(Rectangle r)
{
    // Offsets are whole window pixels, truncated toward zero, so the mapping may differ from the
    // drawn position by less than one window pixel.
    SetMouseOffset(-static_cast<int>(r.x), -static_cast<int>(r.y));
    const float s = r.width / CanvasWidth;
    SetMouseScale(1 / s, 1 / s);
}

void presentCanvas(const Canvas &canvas)
{
    const Rectangle r = letterboxRect();
    BeginDrawing();
    ClearBackground(BLACK);
    // raylib's convention: a render texture drawn with a negative source height appears upright (a
    // system raylib stores it bottom-up; the bundled backend stores it top-down and keeps the
    // convention).
    DrawTexturePro(canvas.target.texture, Rectangle{0, 0, CanvasWidth, -CanvasHeight}, r, Vector2{0, 0}, 0, RAYWHITE);
    EndDrawing();
}

bool buildUiFont()
{
    Font font{};
    font.baseSize = FontBaseSize;
    int glyphCount = 0;
    font.glyphs = LoadFontData(embeddedFontData, static_cast<int>(embeddedFontSize), FontBaseSize, nullptr,
                               FontGlyphCount, FONT_BITMAP, &glyphCount);
    if (font.glyphs == nullptr) {
        uiFont = GetFontDefault();
        return true;
    }
    font.glyphCount = glyphCount;
    font.glyphPadding = FontPadding;
    Image atlas = GenImageFontAtlas(font.glyphs, &font.recs, font.glyphCount, FontBaseSize, FontPadding, 0);
    font.texture = LoadTextureFromImage(atlas);
    if (!IsTextureValid(font.texture)) {
        UnloadImage(atlas);
        UnloadFont(font);
        return false;
    }
    for (int i = 0; i < font.glyphCount; ++i) {
        UnloadImage(font.glyphs[i].image);
        font.glyphs[i].image = ImageFromImage(atlas, font.recs[i]);
    }
    UnloadImage(atlas);
    uiFont = font;
    return true;
}

void unloadUiFont()
{
    UnloadFont(uiFont);
    uiFont = Font{};
}

void drawCentredText(const char *text, float y, float fontSize, Color color)
{
    const float width = MeasureTextEx(uiFont, text, fontSize, 0).x;
    DrawTextEx(uiFont, text, Vector2{(CanvasWidth - width) * 0.5f, y}, fontSize, 0, color);
}
