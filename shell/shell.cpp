#include "shell/shell.h"

#include <cstdio>

#include "shell/input.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace
{
constexpr int WindowWidth = 768;
constexpr int WindowHeight = 816;
constexpr const char *WindowTitle = "Vostrelin Game Collection I";
constexpr int TargetFps = 144;

constexpr float MenuFirstRowY = 128;
constexpr float MenuRowHeight = 32;
constexpr float MenuRowSize = 32;
constexpr float MenuSelectedRowSize = 33.6f;

void startGame(Shell &shell, const GameModule &game)
{
    shell.activeGame = &game;
    game.init(game.state);
    shell.state = ShellState::Playing;
}

void menuStep(Shell &shell, const GameTable &games)
{
    drawCentredText("Vostrelin Game Collection", 32, 32, BLACK);
    drawCentredText("by the Vostrelin developers, 2026, https://vostrelin.example.org", 70, 16, BLACK);
    drawCentredText("Dedicated to the public domain: no rights reserved (CC0)", 84, 16, BLACK);

    // Up then Down: both in one frame leave the selection where it was.
    if (input::pressed(KEY_UP)) {
        shell.selectedRow = (shell.selectedRow + GameCount - 1) % GameCount;
    }
    if (input::pressed(KEY_DOWN)) {
        shell.selectedRow = (shell.selectedRow + 1) % GameCount;
    }
    if (input::pressed(KEY_ENTER) || input::pressed(KEY_SPACE)) {
        startGame(shell, games[shell.selectedRow]);
    }

    // A resting pointer never takes the selection from the keys; only a moving one does.
    const Vector2 p = GetMousePosition();
    const bool moved = p.x != shell.lastMenuMouse.x || p.y != shell.lastMenuMouse.y;
    const bool inside = p.x >= 0 && p.x < CanvasWidth;
    for (unsigned i = 0; i < GameCount; ++i) {
        const float rowY = MenuFirstRowY + MenuRowHeight * static_cast<float>(i);
        // A row's band is the 32 pixels its name is drawn in, so a click on a name starts that game.
        if (inside && p.y >= rowY && p.y < rowY + MenuRowHeight) {
            if (moved) {
                shell.selectedRow = i;
            }
            if (IsMouseButtonPressed(MOUSE_BUTTON_LEFT)) {
                startGame(shell, games[i]);
                shell.selectedRow = i;
                break; // the clicked row and those below it are not drawn this frame
            }
        }
        const bool selected = i == shell.selectedRow;
        drawCentredText(games[i].name, rowY, selected ? MenuSelectedRowSize : MenuRowSize,
                        selected ? DARKPURPLE : DARKGRAY);
    }

    drawCentredText("[Arrows] Select [Enter] Start [ESC] Quit", 520, 16, RAYWHITE);
    if (input::pressed(KEY_ESCAPE)) {
        shell.quit = true;
    }
    shell.lastMenuMouse = p;
}

void playingStep(Shell &shell)
{
    const GameModule &game = *shell.activeGame;
    drawCentredText("[P] Pause & Help - [ESC] Main Menu", 527, 16, RAYWHITE);
    const bool over = game.update(game.state);
    if (over) {
        shell.state = ShellState::GameOver;
    } else if (input::pressed(KEY_P) || !IsWindowFocused() || input::padUnplugged()) {
        shell.state = ShellState::Paused;
    } else if (input::pressed(KEY_ESCAPE)) {
        shell.state = ShellState::Menu;
    }
    // The game's last frame is drawn once whatever comes next.
    game.draw(game.state);
}

void gameOverStep(Shell &shell)
{
    const GameModule &game = *shell.activeGame;
    drawCentredText("GAME OVER", 154, 32, BLACK);
    drawCentredText(game.statusText(game.state), 186, 16, BLACK);
    drawCentredText("Press Enter to Continue", 202, 16, BLACK);
    if (input::pressed(KEY_ENTER) || input::pressed(KEY_SPACE)) {
        shell.state = ShellState::Menu;
    }
}

void pausedStep(Shell &shell)
{
    const GameModule &game = *shell.activeGame;
    ClearBackground(DARKGRAY);
    // The grey fill covers the whole canvas, so the status strip is painted again on top of it.
    DrawRectangle(0, StatusStripY, CanvasWidth, StatusStripHeight, BLACK);
    drawCentredText("PAUSED", 170, 32, RAYWHITE);
    drawCentredText("[P] or [ESC] Resume", 202, 16, RAYWHITE);
    drawCentredText(game.helpText(game.state), 218, 16, RAYWHITE);
    if (input::pressed(KEY_P) || input::pressed(KEY_ESCAPE, input::Screen::Pause)) {
        shell.state = ShellState::Playing;
    }
}
} // namespace

void shellFrame(Shell &shell, const GameTable &games, const Canvas &canvas)
{
    input::startFrame();
    shell.quit = WindowShouldClose();
    pointMouseAtCanvas(letterboxRect());

    BeginTextureMode(canvas.target);
    ClearBackground(RAYWHITE);
    DrawRectangle(0, StatusStripY, CanvasWidth, StatusStripHeight, BLACK);
    switch (shell.state) {
    case ShellState::Menu:
        menuStep(shell, games);
        break;
    case ShellState::Playing:
        playingStep(shell);
        break;
    case ShellState::GameOver:
        gameOverStep(shell);
        break;
    case ShellState::Paused:
        pausedStep(shell);
        break;
    }
    if (input::pressed(KEY_F)) {
        shell.showFps = !shell.showFps;
    }
    if (input::pressed(KEY_F11)) {
        ToggleBorderlessWindowed();
    }
    if (shell.showFps) {
        DrawFPS(16, 0);
    }
    EndTextureMode();

    presentCanvas(canvas);
}

namespace
{
// What the frame loop runs on, from start-up to shutdown.
struct Session {
    const GameTable *games = nullptr;
    Canvas canvas{};
    Shell shell{};
};

void shutDown(Session &session)
{
    unloadUiFont();
    unloadCanvas(session.canvas);
    CloseWindow();
}

// One line naming what the start-up could not do, and the exit code of a program that could not start.
int startUpFailed(const char *what)
{
    std::fprintf(stderr, "%s: cannot %s\n", WindowTitle, what);
    return 1;
}

#ifdef __EMSCRIPTEN__
// A page cannot block: the browser calls each frame, and the last one shuts down.
void browserFrame(void *data)
{
    Session &session = *static_cast<Session *>(data);
    shellFrame(session.shell, *session.games, session.canvas);
    if (session.shell.quit) {
        emscripten_cancel_main_loop();
        shutDown(session);
    }
}
#endif
} // namespace

int runShell(const GameTable &games)
{
    SetConfigFlags(FLAG_WINDOW_RESIZABLE | FLAG_MSAA_4X_HINT);
    InitWindow(WindowWidth, WindowHeight, WindowTitle);
    if (!IsWindowReady()) {
        return startUpFailed("open a window (no display or no usable video driver)");
    }
    SetWindowMinSize(CanvasWidth, CanvasHeight);
    SetExitKey(KEY_NULL);
    // Not on the stack: in a browser the frames run after this function has been left.
    static Session session;
    session = Session{&games, loadCanvas(), Shell{}};
    if (!IsRenderTextureValid(session.canvas.target)) {
        CloseWindow();
        return startUpFailed("make the canvas (a render texture of 512 x 544 pixels)");
    }
    input::reset();
    if (!buildUiFont()) {
        unloadCanvas(session.canvas);
        CloseWindow();
        return startUpFailed("make the font's atlas into a texture");
    }
    SetTargetFPS(TargetFps);

#ifdef __EMSCRIPTEN__
    // The first frame runs at once: the browser's first call of the main loop comes only after it
    // has laid out and painted the page, which would hold the menu's first picture back. Then the
    // frames are handed to the browser at the target rate; this call does not return.
    browserFrame(&session);
    emscripten_set_main_loop_arg(browserFrame, &session, TargetFps, 1);
#else
    while (!session.shell.quit) {
        shellFrame(session.shell, games, session.canvas);
    }
    shutDown(session);
#endif
    return 0;
}
