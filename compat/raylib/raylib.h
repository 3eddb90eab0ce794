// The subset of the raylib 6.x API this program uses (with its whole set of keys), for machines
// without a system raylib. Game and shell code see only this header. The backend behind it lives
// in this folder, in two layers:
// - a shared core, by concern: core_window.cpp (the window's life), core_input.cpp (key, pointer
//   and pad state) with key_names.cpp (every key's name on each platform), core_frame.cpp (a
//   frame's end: present, pace, poll), shapes.cpp, textures.cpp and text_draw.cpp (drawing calls,
//   recorded into the open render target's draw list), draw_list.cpp (rasterised once per changed
//   frame by raster.cpp into pixels in memory), screen.cpp (what the window shows, and what a frame
//   must present of it), memory_picture.cpp and scale.cpp (a window's picture in memory, for the
//   platforms that keep one), frame_log.cpp (frame times for the benchmarks), and text.cpp
//   (fonts, atlas, measuring; also used by the unit tests' stand-in);
// - a platform, behind platform.h, which states the whole contract: the window or page, its
//   events, the clock and the wait, and putting what the core hands it. desktop/ is SDL2 (pixman
//   scales the canvas into the window's surface); web/ is the browser through emscripten (the
//   canvas goes to the page as an image); windows/ is Win32 (the canvas scaled into a DIB section
//   that GDI puts in the window).
// Drawing outside BeginTextureMode supports what the program does there: ClearBackground and
// DrawTexturePro of its canvas into the window.
#ifndef VOSTRELIN_COMPAT_RAYLIB_H
#define VOSTRELIN_COMPAT_RAYLIB_H

#define RAYLIB_VERSION "6.0-compat"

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

// Keys by their place on a US keyboard, whatever the layout: KEY_A is the key left of S. The values
// are raylib's (printable keys by their ASCII code). KEY_BACK, KEY_MENU and the volume keys are a
// phone's buttons.
typedef enum {
    KEY_NULL = 0,
    KEY_SPACE = 32,
    KEY_APOSTROPHE = 39,
    KEY_COMMA = 44,
    KEY_MINUS = 45,
    KEY_PERIOD = 46,
    KEY_SLASH = 47,
    KEY_ZERO = 48,
    KEY_ONE = 49,
    KEY_TWO = 50,
    KEY_THREE = 51,
    KEY_FOUR = 52,
    KEY_FIVE = 53,
    KEY_SIX = 54,
    KEY_SEVEN = 55,
    KEY_EIGHT = 56,
    KEY_NINE = 57,
    KEY_SEMICOLON = 59,
    KEY_EQUAL = 61,
    KEY_A = 65,
    KEY_B = 66,
    KEY_C = 67,
    KEY_D = 68,
    KEY_E = 69,
    KEY_F = 70,
    KEY_G = 71,
    KEY_H = 72,
    KEY_I = 73,
    KEY_J = 74,
    KEY_K = 75,
    KEY_L = 76,
    KEY_M = 77,
    KEY_N = 78,
    KEY_O = 79,
    KEY_P = 80,
    KEY_Q = 81,
    KEY_R = 82,
    KEY_S = 83,
    KEY_T = 84,
    KEY_U = 85,
    KEY_V = 86,
    KEY_W = 87,
    KEY_X = 88,
    KEY_Y = 89,
    KEY_Z = 90,
    KEY_LEFT_BRACKET = 91,
    KEY_BACKSLASH = 92,
    KEY_RIGHT_BRACKET = 93,
    KEY_GRAVE = 96,
    KEY_ESCAPE = 256,
    KEY_ENTER = 257,
    KEY_TAB = 258,
    KEY_BACKSPACE = 259,
    KEY_INSERT = 260,
    KEY_DELETE = 261,
    KEY_RIGHT = 262,
    KEY_LEFT = 263,
    KEY_DOWN = 264,
    KEY_UP = 265,
    KEY_PAGE_UP = 266,
    KEY_PAGE_DOWN = 267,
    KEY_HOME = 268,
    KEY_END = 269,
    KEY_CAPS_LOCK = 280,
    KEY_SCROLL_LOCK = 281,
    KEY_NUM_LOCK = 282,
    KEY_PRINT_SCREEN = 283,
    KEY_PAUSE = 284,
    KEY_F1 = 290,
    KEY_F2 = 291,
    KEY_F3 = 292,
    KEY_F4 = 293,
    KEY_F5 = 294,
    KEY_F6 = 295,
    KEY_F7 = 296,
    KEY_F8 = 297,
    KEY_F9 = 298,
    KEY_F10 = 299,
    KEY_F11 = 300,
    KEY_F12 = 301,
    KEY_LEFT_SHIFT = 340,
    KEY_LEFT_CONTROL = 341,
    KEY_LEFT_ALT = 342,
    KEY_LEFT_SUPER = 343,
    KEY_RIGHT_SHIFT = 344,
    KEY_RIGHT_CONTROL = 345,
    KEY_RIGHT_ALT = 346,
    KEY_RIGHT_SUPER = 347,
    KEY_KB_MENU = 348,
    KEY_KP_0 = 320,
    KEY_KP_1 = 321,
    KEY_KP_2 = 322,
    KEY_KP_3 = 323,
    KEY_KP_4 = 324,
    KEY_KP_5 = 325,
    KEY_KP_6 = 326,
    KEY_KP_7 = 327,
    KEY_KP_8 = 328,
    KEY_KP_9 = 329,
    KEY_KP_DECIMAL = 330,
    KEY_KP_DIVIDE = 331,
    KEY_KP_MULTIPLY = 332,
    KEY_KP_SUBTRACT = 333,
    KEY_KP_ADD = 334,
    KEY_KP_ENTER = 335,
    KEY_KP_EQUAL = 336,
    KEY_BACK = 4,
    KEY_MENU = 5,
    KEY_VOLUME_UP = 24,
    KEY_VOLUME_DOWN = 25,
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
bool IsRenderTextureValid(RenderTexture2D target);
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
GlyphInfo *LoadFontData(const unsigned char *fileData, int dataSize, int fontSize, const int *codepoints,
                        int codepointCount, int type, int *glyphCount);
Image GenImageFontAtlas(const GlyphInfo *glyphs, Rectangle **glyphRecs, int glyphCount, int fontSize, int padding,
                        int packMethod);
Texture2D LoadTextureFromImage(Image image);
bool IsTextureValid(Texture2D texture);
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
