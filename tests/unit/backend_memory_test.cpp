// The backend's memory for textures and for the window's copies of them: what cannot be had ends
// the program as raylib's fatal log does, with one line naming it and the exit status EXIT_FAILURE,
// once the platform has closed the window.
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "raylib.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/named_cases.h"
#include "tests/support/scripted_window.h"

namespace
{

// Every allocation of the pictures below is larger; nothing else the core makes in a frame is.
constexpr std::size_t Refused = 1000000;

void loadRenderTexture()
{
    testsupport::refuseAllocationsFrom(Refused);
    LoadRenderTexture(512, 544);
}

void loadTexture()
{
    const Image image{std::calloc(600 * 500, 1), 600, 500, 1, PIXELFORMAT_UNCOMPRESSED_GRAYSCALE};
    testsupport::refuseAllocationsFrom(Refused);
    LoadTextureFromImage(image);
}

void presentTexture()
{
    const RenderTexture2D target = LoadRenderTexture(600, 500);
    testsupport::refuseAllocationsFrom(Refused);
    BeginDrawing();
    DrawTexturePro(target.texture, Rectangle{0, 0, 600, -500}, Rectangle{0, 0, 768, 640}, Vector2{0, 0}, 0, WHITE);
    EndDrawing();
}

struct RefusedMemory : testsupport::NamedCase {
    void (*call)();
    const char *line; // on the standard error, before the window closed, as a regular expression
};

class BackendMemory : public testsupport::ScriptedWindowTest, public testing::WithParamInterface<RefusedMemory>
{
};

TEST_P(BackendMemory, RefusedEndsTheProgramWithOneLineAfterTheWindowIsClosed)
{
    scripted::onClose([] { std::fputs("the platform closed the window\n", stderr); });
    EXPECT_EXIT(GetParam().call(), testing::ExitedWithCode(EXIT_FAILURE),
                std::string("^FATAL: ") + GetParam().line + "\nthe platform closed the window\n$");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackendMemory,
    testing::Values(RefusedMemory{"RenderTexture", loadRenderTexture,
                                  "cannot allocate the memory of a render texture of 512 x 544 pixels"},
                    RefusedMemory{"Texture", loadTexture,
                                  "cannot allocate the memory of a texture of 600 x 500 pixels"},
                    RefusedMemory{"WindowsCopy", presentTexture,
                                  "cannot allocate 1200000 bytes for the window's copy of a texture"}),
    testsupport::caseName<RefusedMemory>);

} // namespace
