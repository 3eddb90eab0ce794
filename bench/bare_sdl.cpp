// The baseline the whole program is compared with: a bare SDL2 program that does the least a frame
// of the collection must do. It opens a 768 x 816 window with SDL's software renderer (as the
// program does on a machine without a GPU), and every frame clears a 512 x 544 target, paints the
// 32-pixel status strip, presents the target scaled bilinearly into the window by SDL itself, and
// paces itself to 144 frames per second by sleeping and then spinning out the last 400 us.
//
// Like the benchmark build of the program, it writes the steady-clock time of its first presented
// frame and of the end of every frame to the file named by VOSTRELIN_FRAME_LOG when it quits (on
// SIGTERM or the window's close button).
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

long long nanoseconds(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}
} // namespace

int main(int, char **)
{
    constexpr int CanvasWidth = 512;
    constexpr int CanvasHeight = 544;
    constexpr int StripHeight = 32;
    constexpr auto Frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 144));
    constexpr auto SpinMargin = std::chrono::microseconds(400);

    const char *logPath = std::getenv("VOSTRELIN_FRAME_LOG");
    std::vector<long long> frameEnds;
    frameEnds.reserve(144 * 600);
    long long firstPresent = 0;

    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window *window = SDL_CreateWindow("bare SDL baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 768, 816,
                                          SDL_WINDOW_RESIZABLE);
    SDL_Renderer *renderer = window != nullptr
                                 ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE)
                                 : nullptr;
    SDL_Texture *canvas = renderer != nullptr ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                                  SDL_TEXTUREACCESS_TARGET, CanvasWidth, CanvasHeight)
                                              : nullptr;
    if (canvas == nullptr) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_SetTextureScaleMode(canvas, SDL_ScaleModeLinear);

    Clock::time_point frameStart = Clock::now();
    bool running = true;
    while (running) {
        SDL_SetRenderTarget(renderer, canvas);
        SDL_SetRenderDrawColor(renderer, 245, 245, 245, 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        const SDL_Rect strip{0, CanvasHeight - StripHeight, CanvasWidth, StripHeight};
        SDL_RenderFillRect(renderer, &strip);
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderClear(renderer);
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        const SDL_Rect placed{0, 0, width, height};
        SDL_RenderCopy(renderer, canvas, nullptr, &placed);
        SDL_RenderPresent(renderer);
        if (firstPresent == 0) {
            firstPresent = nanoseconds(Clock::now());
        }

        const Clock::time_point due = frameStart + Frame;
        if (Clock::now() + SpinMargin < due) {
            std::this_thread::sleep_until(due - SpinMargin);
        }
        while (Clock::now() < due) {
        }
        frameStart = Clock::now();
        if (frameEnds.size() < frameEnds.capacity()) {
            frameEnds.push_back(nanoseconds(frameStart));
        }

        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            running = running && event.type != SDL_QUIT;
        }
    }

    SDL_DestroyTexture(canvas);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    if (logPath != nullptr) {
        if (std::FILE *file = std::fopen(logPath, "w")) {
            std::fprintf(file, "present %lld\n", firstPresent);
            for (const long long end : frameEnds) {
                std::fprintf(file, "frame %lld\n", end);
            }
            std::fclose(file);
        }
    }
    return 0;
}
