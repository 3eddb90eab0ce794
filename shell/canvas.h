// The fixed 512 x 544 canvas every screen is drawn on, its letterboxed presentation, and text.
#pragma once

#include "raylib.h"

inline constexpr int CanvasWidth = 512;
inline constexpr int CanvasHeight = 544;
inline constexpr int PlayAreaSize = 512; // the square play area at the top of the canvas
inline constexpr int StatusStripY = 512; // the black status strip below it
inline constexpr int StatusStripHeight = 32;
inline constexpr float StatusLineY = 513; // where every game writes its one-line status text
inline constexpr float StatusLineSize = 16;

struct Canvas {
    RenderTexture2D target;
};

// Creates the canvas render texture with bilinear filtering; needs an open window. Whether it could
// be made: IsRenderTextureValid(canvas.target).
Canvas loadCanvas();
void unloadCanvas(Canvas &canvas);

// Where the canvas lies in the window this frame: centred, aspect kept, touching two window edges.
Rectangle letterboxRect();

// Makes GetMousePosition report canvas coordinates for a canvas drawn at `r`.
void pointMouseAtCanvas(Rectangle r);

// Draws the finished canvas into the window with black bars around it.
void presentCanvas(const Canvas &canvas);

// The bitmap font of every text in the program, built from the font compiled into the program; the
// default font when that cannot be read. False when it was read but its atlas cannot be made into
// a texture: no text could be drawn.
extern Font uiFont;
bool buildUiFont();
void unloadUiFont();

// Draws `text` (which may hold line breaks) horizontally centred on the canvas, its top at y.
void drawCentredText(const char *text, float y, float fontSize, Color color);
