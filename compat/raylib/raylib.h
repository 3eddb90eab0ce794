// The subset of the raylib 6.x API this program uses, for machines without a system raylib.
// Game and shell code see only this header. The backend behind it lives in this folder, in two
// layers:
// - a shared core, by concern: core_window.cpp (the window's life), core_input.cpp (key, pointer
//   and pad state), core_frame.cpp (a frame's end: present, pace, poll), shapes.cpp, textures.cpp and
//   text_draw.cpp (drawing calls, recorded into the open render target's draw list),
//   draw_list.cpp (rasterised once per changed frame by raster.cpp into pixels in memory),
//   screen.cpp (what the window shows, and what a frame must present of it), and text.cpp (fonts,
//   atlas, measuring; also used by the unit tests' stand-in);
// - a platform, behind platform.h, which states the whole contract: the window or page, its
//   events, the clock and the wait, and putting what the core hands it. desktop/ is SDL2 (pixman
//   scales the canvas into the window's surface); web/ is the browser through emscripten (the
//   canvas goes to the page as an image).
// Drawing outside BeginTextureMode supports what the program does there: ClearBackground and
// DrawTexturePro of its canvas into the window.
#ifndef VOSTRELIN_COMPAT_RAYLIB_H
#define VOSTRELIN_COMPAT_RAYLIB_H

#define RAYLIB_VERSION "5.6-compat"

#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct Vector2 {
    float x;
    float y;
} Vector2;

typedef struct Color {
    unsigned char r;
    unsigned char g;
    unsigned char b;
    unsigned char a;
} Color;

typedef struct Rectangle {
    float x;
    float y;
    float width;
    float height;
} Rectangle;

// Pixel data in CPU memory; `format` is one of the PIXELFORMAT_ values below.
typedef struct Image {
    void *data;
    int width;
    int height;
    int mipmaps;
    int format;
} Image;

typedef struct Texture {
    unsigned int id;
    int width;
    int height;
    int mipmaps;
    int format;
} Texture;
typedef Texture Texture2D;

typedef struct RenderTexture {
    unsigned int id;
    Texture texture;
    Texture depth;
} RenderTexture;
typedef RenderTexture RenderTexture2D;

typedef struct GlyphInfo {
    int value;
    int offsetX;
    int offsetY;
    int advanceX;
    Image image;
} GlyphInfo;

typedef struct Font {
    int baseSize;
    int glyphCount;
    int glyphPadding;
    Texture2D texture;
    Rectangle *recs;
    GlyphInfo *glyphs;
} Font;

#ifdef __cplusplus
#define VOSTRELIN_COLOR(r, g, b, a)                                                                                    \
    Color                                                                                                              \
    {                                                                                                                  \
        r, g, b, a                                                                                                     \
    }
#else
#define VOSTRELIN_COLOR(r, g, b, a)                                                                                    \
    (Color)                                                                                                            \
    {                                                                                                                  \
        r, g, b, a                                                                                                     \
    }
#endif

#define LIGHTGRAY VOSTRELIN_COLOR(200, 200, 200, 255)
#define GRAY VOSTRELIN_COLOR(130, 130, 130, 255)
#define DARKGRAY VOSTRELIN_COLOR(80, 80, 80, 255)
#define RED VOSTRELIN_COLOR(230, 41, 55, 255)
#define LIME VOSTRELIN_COLOR(0, 158, 47, 255)
#define PURPLE VOSTRELIN_COLOR(200, 122, 255, 255)
#define DARKPURPLE VOSTRELIN_COLOR(112, 31, 126, 255)
#define WHITE VOSTRELIN_COLOR(255, 255, 255, 255)
#define BLACK VOSTRELIN_COLOR(0, 0, 0, 255)
#define BLANK VOSTRELIN_COLOR(0, 0, 0, 0)
#define RAYWHITE VOSTRELIN_COLOR(245, 245, 245, 255)

typedef enum {
    FLAG_WINDOW_RESIZABLE = 0x00000004,
    FLAG_MSAA_4X_HINT = 0x00000020,
} ConfigFlags;

typedef enum {
    KEY_NULL = 0,
    KEY_SPACE = 32,
    KEY_A = 65,
    KEY_D = 68,
    KEY_F = 70,
    KEY_P = 80,
    KEY_ESCAPE = 256,
    KEY_ENTER = 257,
    KEY_TAB = 258,
    KEY_BACKSPACE = 259,
    KEY_RIGHT = 262,
    KEY_LEFT = 263,
    KEY_DOWN = 264,
    KEY_UP = 265,
    KEY_F1 = 290,
    KEY_F11 = 300,
    KEY_KP_ENTER = 335,
} KeyboardKey;

typedef enum {
    MOUSE_BUTTON_LEFT = 0,
    MOUSE_BUTTON_RIGHT = 1,
    MOUSE_BUTTON_MIDDLE = 2,
} MouseButton;

// A pad's buttons by their place: the left face is the d-pad, the right face the four action
// buttons (RIGHT_FACE_DOWN is A or Cross), the middle Back, the guide button and Start; trigger 1 is
// a shoulder button, trigger 2 the trigger behind it.
typedef enum {
    GAMEPAD_BUTTON_UNKNOWN = 0,
    GAMEPAD_BUTTON_LEFT_FACE_UP = 1,
    GAMEPAD_BUTTON_LEFT_FACE_RIGHT = 2,
    GAMEPAD_BUTTON_LEFT_FACE_DOWN = 3,
    GAMEPAD_BUTTON_LEFT_FACE_LEFT = 4,
    GAMEPAD_BUTTON_RIGHT_FACE_UP = 5,
    GAMEPAD_BUTTON_RIGHT_FACE_RIGHT = 6,
    GAMEPAD_BUTTON_RIGHT_FACE_DOWN = 7,
    GAMEPAD_BUTTON_RIGHT_FACE_LEFT = 8,
    GAMEPAD_BUTTON_LEFT_TRIGGER_1 = 9,
    GAMEPAD_BUTTON_LEFT_TRIGGER_2 = 10,
    GAMEPAD_BUTTON_RIGHT_TRIGGER_1 = 11,
    GAMEPAD_BUTTON_RIGHT_TRIGGER_2 = 12,
    GAMEPAD_BUTTON_MIDDLE_LEFT = 13,
    GAMEPAD_BUTTON_MIDDLE = 14,
    GAMEPAD_BUTTON_MIDDLE_RIGHT = 15,
    GAMEPAD_BUTTON_LEFT_THUMB = 16,
    GAMEPAD_BUTTON_RIGHT_THUMB = 17,
} GamepadButton;

// Sticks from -1 (left, up) to 1 (right, down); triggers from -1 (released) to 1 (pulled).
typedef enum {
    GAMEPAD_AXIS_LEFT_X = 0,
    GAMEPAD_AXIS_LEFT_Y = 1,
    GAMEPAD_AXIS_RIGHT_X = 2,
    GAMEPAD_AXIS_RIGHT_Y = 3,
    GAMEPAD_AXIS_LEFT_TRIGGER = 4,
    GAMEPAD_AXIS_RIGHT_TRIGGER = 5,
} GamepadAxis;

typedef enum {
    PIXELFORMAT_UNCOMPRESSED_GRAYSCALE = 1,
    PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA = 2,
    PIXELFORMAT_UNCOMPRESSED_R8G8B8A8 = 7,
} PixelFormat;

typedef enum {
    TEXTURE_FILTER_POINT = 0,
    TEXTURE_FILTER_BILINEAR = 1,
} TextureFilter;

typedef enum {
    FONT_DEFAULT = 0,
    FONT_BITMAP = 1,
    FONT_SDF = 2,
} FontType;

// Window and timing
void SetConfigFlags(unsigned int flags);
void InitWindow(int width, int height, const char *title);
bool IsWindowReady(void);
void SetWindowMinSize(int width, int height);
void SetExitKey(int key);
void ToggleBorderlessWindowed(void);
void SetTargetFPS(int fps);
bool WindowShouldClose(void);
bool IsWindowFocused(void);
int GetScreenWidth(void);
int GetScreenHeight(void);
float GetFrameTime(void);
void CloseWindow(void);

// Input
bool IsKeyPressed(int key);
bool IsKeyDown(int key);
bool IsMouseButtonPressed(int button);
Vector2 GetMousePosition(void);
void SetMouseOffset(int offsetX, int offsetY);
void SetMouseScale(float scaleX, float scaleY);
// Pads are numbered 0 to 3. A pad that is not there has no button down and every axis at rest.
bool IsGamepadAvailable(int gamepad);
bool IsGamepadButtonPressed(int gamepad, int button);
bool IsGamepadButtonDown(int gamepad, int button);
float GetGamepadAxisMovement(int gamepad, int axis);

// Drawing
void BeginDrawing(void);
void EndDrawing(void);
void ClearBackground(Color color);
RenderTexture2D LoadRenderTexture(int width, int height);
void UnloadRenderTexture(RenderTexture2D target);
void SetTextureFilter(Texture2D texture, int filter);
void BeginTextureMode(RenderTexture2D target);
void EndTextureMode(void);
void DrawTexturePro(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin, float rotation, Color tint);
void DrawRectangle(int posX, int posY, int width, int height, Color color);
void DrawRectangleRec(Rectangle rec, Color color);
void DrawRectangleGradientH(int posX, int posY, int width, int height, Color left, Color right);
void DrawRectangleLinesEx(Rectangle rec, float lineThick, Color color);
void DrawLineEx(Vector2 startPos, Vector2 endPos, float thick, Color color);
void DrawCircleV(Vector2 center, float radius, Color color);
void DrawFPS(int posX, int posY);

// Text and fonts
GlyphInfo *LoadFontData(const unsigned char *fileData, int dataSize, int fontSize, int *codepoints, int codepointCount,
                        int type, int *glyphCount);
Image GenImageFontAtlas(const GlyphInfo *glyphs, Rectangle **glyphRecs, int glyphCount, int fontSize, int padding,
                        int packMethod);
Texture2D LoadTextureFromImage(Image image);
Image ImageFromImage(Image image, Rectangle rec);
void UnloadImage(Image image);
Font GetFontDefault(void);
void UnloadFont(Font font);
Vector2 MeasureTextEx(Font font, const char *text, float fontSize, float spacing);
void DrawTextEx(Font font, const char *text, Vector2 position, float fontSize, float spacing, Color tint);
const char *TextFormat(const char *text, ...);

// Collision
bool CheckCollisionRecs(Rectangle rec1, Rectangle rec2);

#ifdef __cplusplus
}
#endif

#endif
