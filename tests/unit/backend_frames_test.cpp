// The backend's shared core through raylib.h, over a scripted platform: what a frame costs when
// nothing changed, what it hands the platform when something did, how a frame is timed, how key
// events become presses, and that a window closed and opened again starts afresh.
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compat/raylib/backend.h"
#include "raylib.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/named_cases.h"
#include "tests/support/scripted_platform.h"

namespace
{

using scripted::bandsOf;

// The canvas is small enough to work out bands by hand: "0-48" is all its rows and "0-64" all its
// columns. Shown at 768 x 576 it is scaled by 12 both ways.
constexpr int Width = 64;
constexpr int Height = 48;

// Opens a window over a reset script, with one render target as the canvas. Tests draw through
// frame() and then read what reached the platform from the script's records, or the canvas itself
// through pixel().
class BackendFrames : public testing::Test
{
  protected:
    BackendFrames()
    {
        // Must come before InitWindow, which reads the script: a failure to open or a late clock
        // left by another test would otherwise carry over.
        scripted::reset();
        InitWindow(768, 816, "test");
        target = LoadRenderTexture(Width, Height);
        // 100 frames a second makes a step of 0.01 s, which the timing tests below count in.
        SetTargetFPS(100);
    }
    ~BackendFrames() override
    {
        UnloadRenderTexture(target);
        CloseWindow();
    }

    // One frame as the shell draws it: into the target, then the target into the window.
    template <typename Draw> void frame(Draw draw)
    {
        // The canvas is cleared first, so its picture depends on this frame's calls alone and the
        // core can compare them with the last frame's.
        BeginTextureMode(target);
        ClearBackground(RAYWHITE);
        draw();
        EndTextureMode();
        BeginDrawing();
        ClearBackground(BLACK);
        DrawTexturePro(target.texture, Rectangle{0, 0, Width, -Height}, Rectangle{0, 0, 768, 576}, Vector2{0, 0}, 0,
                       RAYWHITE);
        // The events are polled in here, so whatever a test queues before a frame is visible to it
        // once frame() returns.
        EndDrawing();
    }

    const scripted::Presented &last() const
    {
        // Needs at least one recorded present. The reference is good until the next one is
        // recorded, which may move the vector's elements, so call this again after each frame.
        return scripted::presents().back();
    }

    // The changed columns of each band of the last present's canvas copy, as "first-end" pairs.
    std::string lastColumns() const
    {
        // The columns run parallel to the bands: entry b holds the changed columns of band b. An
        // empty range prints as "none", which keeps the two lists in step.
        const compat::PresentCopy &copy = last().copies[0];
        std::string text;
        for (int b = 0; b < copy.rows.count; ++b) {
            const compat::RowRange c = copy.columns[static_cast<std::size_t>(b)];
            // Appended piece by piece: GCC 12 warns (-Wrestrict) on a chain of temporaries here at -O3.
            if (!text.empty()) {
                text += ' ';
            }
            if (c.empty()) {
                text += "none";
            } else {
                text.append(std::to_string(c.first)).append(1, '-').append(std::to_string(c.end));
            }
        }
        return text;
    }

    compat::Pixel pixel(int x, int y)
    {
        // Reads the core's own memory for the canvas, row 0 at the top, without going through a
        // present. The target must be loaded, and x and y must lie on the canvas, as neither is
        // checked.
        const compat::TextureSlot *slot = compat::textureSlot(target.texture.id);
        return slot->pixels[static_cast<std::size_t>(y * Width + x)];
    }

    RenderTexture2D target{};
};

TEST_F(BackendFrames, AFrameThatDrawsWhatTheLastDrewIsNotPresentedAgain)
{
    // The same closure makes identical calls both times, which is what lets the core recognise the
    // second frame as unchanged.
    const auto draw = [] { DrawRectangle(4, 4, 8, 8, DARKPURPLE); };
    frame(draw);
    ASSERT_EQ(scripted::presents().size(), 1u);
    EXPECT_TRUE(last().whole) << "the first picture is all new";
    EXPECT_EQ(bandsOf(last().copies[0].rows), "0-48");

    frame(draw);
    EXPECT_EQ(scripted::presents().size(), 1u) << "nothing to put";
    EXPECT_EQ(pixel(5, 5), compat::pixelOf(DARKPURPLE));
}

TEST_F(BackendFrames, AChangedFrameHandsOverOnlyTheRowsItChanged)
{
    frame([] { DrawRectangle(4, 2, 8, 8, BLACK); });
    frame([] {
        DrawRectangle(4, 2, 8, 8, BLACK);
        DrawRectangle(30, 40, 2, 3, RED);
    });
    EXPECT_FALSE(last().whole);
    EXPECT_EQ(bandsOf(last().copies[0].rows), "40-43");
    EXPECT_EQ(lastColumns(), "30-32") << "only the red rectangle's columns changed";

    // Both the old and the new place of a call count as changed: the square covered rows 2 to 9
    // and now covers 3 to 10, giving 2-11. The red rectangle, gone from the list, still marks the
    // rows it used to cover, since they must be cleared.
    frame([] { DrawRectangle(4, 3, 8, 8, BLACK); }); // moved one row down, the red gone
    EXPECT_FALSE(last().whole);
    EXPECT_EQ(bandsOf(last().copies[0].rows), "2-11 40-43") << "the square's top and bottom rows are near: one band";
    EXPECT_EQ(lastColumns(), "4-12 30-32");
}

// A band whose calls changed but whose pixels did not (a rectangle of the clear colour) has no
// columns to put; a whole present puts every column.
TEST_F(BackendFrames, ABandWhosePixelsDidNotChangeHasNoColumns)
{
    frame([] { DrawRectangle(4, 2, 8, 8, BLACK); });
    EXPECT_TRUE(last().whole);
    EXPECT_EQ(lastColumns(), "0-64") << "every column of the 64 pixel wide canvas";
    frame([] {
        DrawRectangle(4, 2, 8, 8, BLACK);
        DrawRectangle(30, 40, 2, 3, RAYWHITE);
        DrawRectangle(50, 20, 1, 1, RED);
    });
    // Bands come in row order, not in the order of the calls: the red pixel is drawn last but its
    // row 20 is listed first.
    EXPECT_EQ(bandsOf(last().copies[0].rows), "20-21 40-43");
    EXPECT_EQ(lastColumns(), "50-51 none");
}

TEST_F(BackendFrames, OnlyTheRowsWhoseCallsChangedAreDrawnAgain)
{
    frame([] {
        DrawRectangle(4, 2, 8, 8, BLACK);
        DrawRectangle(30, 40, 2, 3, RED);
    });
    // A mark that no call makes: a row drawn again loses it.
    compat::textureSlot(target.texture.id)->pixels[static_cast<std::size_t>(20 * Width + 50)] = 0xFF123456u;
    // Moving the red rectangle from rows 40-42 to 41-43 changes rows 40 to 43. Row 20, where the
    // mark is, lies outside them, while row 40 has to be cleared of its old red.
    frame([] {
        DrawRectangle(4, 2, 8, 8, BLACK);
        DrawRectangle(30, 41, 2, 3, RED);
    });
    EXPECT_EQ(bandsOf(last().copies[0].rows), "40-44");
    EXPECT_EQ(pixel(50, 20), 0xFF123456u) << "row 20 was not drawn again";
    EXPECT_EQ(pixel(30, 40), compat::pixelOf(RAYWHITE));
    EXPECT_EQ(pixel(30, 43), compat::pixelOf(RED));
}

// Frames that keep most of their calls and change a few, drawn by rows, give the same pixels as
// the same frames drawn whole.
TEST_F(BackendFrames, DrawingChangedRowsGivesThePictureOfDrawingItAll)
{
    const RenderTexture2D whole = LoadRenderTexture(Width, Height);
    Font font = GetFontDefault();
    unsigned seed = 12345;
    // A small generator with a fixed seed, so a failing frame fails again on the next run.
    // Unsigned arithmetic wraps by definition; the upper bits are used, and the result lies in 0
    // to n - 1 for n above 0.
    const auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    for (int f = 0; f < 60; ++f) {
        // Picked outside the closure so that both drawings of this frame use the same two rows.
        const int moving = next(Height);
        const int text = next(Height);
        const auto draw = [&] {
            ClearBackground(RAYWHITE);
            DrawRectangle(0, 10, Width, 6, DARKGRAY);
            // Half-pixel positions and fractional sizes give edges that fall inside a pixel, and
            // with moving at 0 the rectangle starts above the canvas. A partly covered or
            // translucent pixel would show it if a row were blended twice.
            DrawRectangleRec(
                Rectangle{static_cast<float>(next(Width)) * 0.5f, static_cast<float>(moving) - 0.5f, 7.5f, 5.25f},
                Color{200, 0, 0, 160});
            DrawCircleV(Vector2{20, static_cast<float>(moving)}, 6, LIME);
            DrawLineEx(Vector2{0, 0}, Vector2{static_cast<float>(Width), static_cast<float>(moving)}, 2, PURPLE);
            DrawRectangleGradientH(8, text, 30, 4, BLACK, WHITE);
            DrawTextEx(font, f % 2 == 0 ? "12.3" : "12.4", Vector2{5, static_cast<float>(text)}, 12, 1, BLACK);
        };
        // The closure draws a random x from the seed, so the seed is put back before the second
        // drawing; without that the two pictures would differ for a reason unrelated to the core.
        const unsigned kept = seed;
        BeginTextureMode(target);
        draw();
        EndTextureMode();
        seed = kept;
        BeginTextureMode(whole);
        ClearBackground(BLACK); // a different list each time: drawn whole
        EndTextureMode();
        BeginTextureMode(whole);
        draw();
        EndTextureMode();
        // Compares every pixel, rows left alone included. It stops at the first differing frame,
        // since later ones build on the same canvas.
        ASSERT_EQ(compat::textureSlot(target.texture.id)->pixels, compat::textureSlot(whole.texture.id)->pixels)
            << "frame " << f;
    }
    UnloadRenderTexture(whole);
}

TEST_F(BackendFrames, WithoutAClearFirstEveryFrameDrawsOverTheLast)
{
    const auto translucent = [this] {
        BeginTextureMode(target);
        DrawRectangle(0, 0, 1, 1, Color{0, 0, 0, 128});
        EndTextureMode();
    };
    // Gives the canvas an opaque light background to darken. Black at alpha 128 takes a channel of
    // 245 to about 122, and a second time to about 61.
    frame([] {});
    translucent();
    const compat::Pixel once = pixel(0, 0);
    // The calls equal the previous list, yet skipping them would be wrong here: without a clear,
    // the result depends on what the canvas already holds.
    translucent();
    EXPECT_NE(pixel(0, 0), once) << "the same list, drawn again over its own result, darkens";
}

TEST_F(BackendFrames, AListTooLongToKeepIsStillDrawnInFull)
{
    // One-pixel squares walk the canvas row by row and start over after 64 * 48 = 3072 of them.
    // The last pixel is reached at i = 3071, so the check on it relies on MaxDrawCommands + 100
    // being larger than that.
    const auto many = [] {
        for (int i = 0; i < compat::MaxDrawCommands + 100; ++i) {
            DrawRectangle(i % Width, (i / Width) % Height, 1, 1, BLACK);
        }
    };
    frame(many);
    EXPECT_EQ(pixel(0, 0), compat::pixelOf(BLACK));
    EXPECT_EQ(pixel(Width - 1, Height - 1), compat::pixelOf(BLACK));
    // Counted just before the repeat, so that the next check sees that frame's present alone.
    const std::size_t presents = scripted::presents().size();
    frame(many);
    ASSERT_EQ(scripted::presents().size(), presents + 1) << "drawn in parts, so not known to be unchanged";
    EXPECT_EQ(bandsOf(last().copies[0].rows), "0-48");
}

TEST_F(BackendFrames, TheScreenGetsItsClearColourAndTheCanvasCopyUpright)
{
    frame([] {});
    const scripted::Presented &screen = last();
    EXPECT_TRUE((screen.clear == BLACK));
    ASSERT_EQ(screen.copyCount, 1);
    const compat::PresentCopy &copy = screen.copies[0];
    EXPECT_EQ(copy.width, Width);
    EXPECT_EQ(copy.height, Height);
    // The negative height passed to DrawTexturePro does not reach the platform: the source arrives
    // with positive sizes, and mirroring is told by the flip flags instead.
    EXPECT_TRUE((copy.source == Rectangle{0, 0, Width, Height}));
    EXPECT_TRUE((copy.dest == Rectangle{0, 0, 768, 576}));
    EXPECT_FALSE(copy.flipX);
    EXPECT_FALSE(copy.flipY) << "a render target shown with a negative height is upright";
    EXPECT_FALSE(copy.bilinear);
    // The next frame repeats the same calls over the same pixels, so the filter is the one thing
    // that can bring about a new present.
    SetTextureFilter(target.texture, TEXTURE_FILTER_BILINEAR);
    frame([] {});
    EXPECT_TRUE(last().whole) << "a new filter is presented whole";
    EXPECT_TRUE(last().copies[0].bilinear);
}

// The handed pixels are the canvas's, each channel multiplied by the tint (245/255 for RAYWHITE),
// in the byte order the platform asks for.
struct OrderCase : testsupport::NamedCase {
    compat::PixelOrder order;
    std::array<int, 4> byteOfChannel; // where red, green, blue and alpha sit in a pixel's bytes
};

class PresentedPixels : public BackendFrames, public testing::WithParamInterface<OrderCase>
{
};

TEST_P(PresentedPixels, AreTintedAndInThePlatformsOrder)
{
    // Set in the test's body because the fixture's constructor resets the script. It still comes
    // before the first present, so no picture has been handed over in another order.
    scripted::setPixelOrder(GetParam().order);
    const Color colour{200, 100, 50, 255};
    frame([&] { DrawRectangle(10, 10, 4, 4, colour); });
    const auto &pixels = last().pixels[0];
    // Pixel (11, 11) lies inside the square, which covers 10 to 13 both ways. Looking at single
    // bytes checks the order in memory, whatever the byte order of the machine.
    const auto *bytes = reinterpret_cast<const unsigned char *>(&pixels[static_cast<std::size_t>(11 * Width + 11)]);
    const std::array<int, 4> channels{colour.r, colour.g, colour.b, colour.a};
    const std::array<int, 4> tint{RAYWHITE.r, RAYWHITE.g, RAYWHITE.b, RAYWHITE.a};
    for (std::size_t c = 0; c < 4; ++c) {
        // For example, red 200 under a tint of 245 gives 200 * 245 / 255 = 192.2. The tolerance of
        // 1 lets the core round either way.
        const double expected = channels[c] * tint[c] / 255.0;
        EXPECT_NEAR(bytes[GetParam().byteOfChannel[c]], expected, 1.0) << "channel " << c;
    }
    EXPECT_EQ(bytes[GetParam().byteOfChannel[3]], 255) << "an opaque pixel stays opaque";

    // One row further down, the square covers rows 11 to 14. Row 14 is newly red in a partial
    // present, so the pixel read there shows that rows converted on their own get the same tint
    // and order.
    frame([&] { DrawRectangle(10, 11, 4, 4, colour); });
    ASSERT_FALSE(last().whole);
    const auto *moved =
        reinterpret_cast<const unsigned char *>(&last().pixels[0][static_cast<std::size_t>(14 * Width + 11)]);
    EXPECT_NEAR(moved[GetParam().byteOfChannel[0]], colour.r * 245 / 255.0, 1.0) << "changed rows are tinted too";
}

INSTANTIATE_TEST_SUITE_P(Orders, PresentedPixels,
                         testing::Values(OrderCase{"Bgra", compat::PixelOrder::Bgra, {2, 1, 0, 3}},
                                         OrderCase{"Rgba", compat::PixelOrder::Rgba, {0, 1, 2, 3}}),
                         testsupport::caseName<OrderCase>);

// What makes the next present whole: anything that moves, resizes or recolours a copy, or a
// picture that the platform lost; a canvas that only changed rows hands over just those.
struct WholeCase : testsupport::NamedCase {
    // The first frame of the test draws with Upright, Placed, RAYWHITE and BLACK. A row that
    // expects a whole present differs from these in one value, or loses the picture.
    Rectangle source;
    Rectangle dest;
    Color tint;
    Color clear;
    bool lost;
    bool whole;
};

class NextPresent : public BackendFrames, public testing::WithParamInterface<WholeCase>
{
};

TEST_P(NextPresent, IsWholeOnlyWhenTheCopyOrTheWindowChanged)
{
    const WholeCase &c = GetParam();
    frame([] {});
    if (c.lost) {
        scripted::queuePictureLost();
        // This frame repeats the one before it, so the loss is left for the frame that the test
        // draws next.
        frame([] {}); // the poll at this frame's end delivers the loss
    }
    BeginTextureMode(target);
    ClearBackground(RAYWHITE);
    // Changes rows 20 and 21 in every case, so there is always something to present. With nothing
    // else changed the bands are "20-22"; a whole present lists all 48 rows.
    DrawRectangle(0, 20, 4, 2, RED);
    EndTextureMode();
    BeginDrawing();
    ClearBackground(c.clear);
    DrawTexturePro(target.texture, c.source, c.dest, Vector2{0, 0}, 0, c.tint);
    EndDrawing();
    EXPECT_EQ(last().whole, c.whole);
    EXPECT_EQ(bandsOf(last().copies[0].rows), c.whole ? "0-48" : "20-22");
}

// The negative height turns the render target upright, as in frame().
constexpr Rectangle Upright{0, 0, Width, -Height};
constexpr Rectangle Placed{0, 0, 768, 576};

INSTANTIATE_TEST_SUITE_P(
    Cases, NextPresent,
    testing::Values(WholeCase{"OnlyTheCanvasChanged", Upright, Placed, RAYWHITE, BLACK, false, false},
                    WholeCase{"Moved", Upright, Rectangle{1, 0, 768, 576}, RAYWHITE, BLACK, false, true},
                    WholeCase{"Resized", Upright, Rectangle{0, 0, 512, 384}, RAYWHITE, BLACK, false, true},
                    WholeCase{"NewTint", Upright, Placed, WHITE, BLACK, false, true},
                    WholeCase{"NewClearColour", Upright, Placed, RAYWHITE, DARKGRAY, false, true},
                    WholeCase{"Mirrored", Rectangle{0, 0, -Width, -Height}, Placed, RAYWHITE, BLACK, false, true},
                    WholeCase{"PictureLost", Upright, Placed, RAYWHITE, BLACK, true, true}),
    testsupport::caseName<WholeCase>);

TEST_F(BackendFrames, AMirroredCopyIsPresentedWholeEveryTimeItChanges)
{
    const auto mirrored = [this](int y) {
        BeginTextureMode(target);
        ClearBackground(RAYWHITE);
        DrawRectangle(0, y, 4, 2, RED);
        EndTextureMode();
        BeginDrawing();
        ClearBackground(BLACK);
        DrawTexturePro(target.texture, Rectangle{0, 0, -Width, -Height}, Placed, Vector2{0, 0}, 0, RAYWHITE);
        EndDrawing();
    };
    mirrored(10);
    // The copy is placed as before and only canvas rows changed, which for an unmirrored copy
    // would give a partial present. The first call proves nothing by itself, as a first picture is
    // whole anyway.
    mirrored(12);
    EXPECT_TRUE(last().whole) << "bands map to window rows only for an unmirrored copy";
    EXPECT_TRUE(last().copies[0].flipX);
    EXPECT_FALSE(last().copies[0].flipY);
}

// Every window row whose bilinear samples read a changed source row is among the rows that a
// platform puts again for it, whatever the scale and the letterbox's offset.
// Columns are placed as rows are: a copy's columns give the window columns that its rows would give
// if the copy were turned on its side.
TEST(WindowColumns, AreTheWindowRowsOfTheCopyOnItsSide)
{
    for (const Rectangle dest :
         {Rectangle{0, 0, 768, 816}, Rectangle{228.5f, 0, 544, 600}, Rectangle{13, 0, 1003, 9}}) {
        compat::PresentCopy copy;
        // Starts at column 8 and ends at 8 + 496 = 504, so the bands below take its first column,
        // a few in the middle and its last. A mapping that forgot the source's offset would fail
        // here.
        copy.source = Rectangle{8, 0, 496, 544};
        copy.dest = dest;
        compat::PresentCopy turned;
        // Swaps the axes of source and destination: what was x and width becomes y and height, so
        // the row mapping works on the same numbers as the column mapping.
        turned.source = Rectangle{0, copy.source.x, 544, copy.source.width};
        turned.dest = Rectangle{0, dest.x, dest.height, dest.width};
        for (const compat::RowRange band :
             {compat::RowRange{8, 9}, compat::RowRange{100, 103}, compat::RowRange{503, 504}}) {
            const compat::RowRange columns = compat::windowColumnsOf(copy, band);
            const compat::RowRange rows = compat::windowRowsOf(turned, band);
            EXPECT_EQ(columns.first, rows.first) << dest.x << " " << band.first;
            EXPECT_EQ(columns.end, rows.end) << dest.x << " " << band.first;
        }
    }
}

TEST(WindowRows, CoverEveryRowThatSamplesTheBand)
{
    struct Placement {
        float y;
        float height;
    };
    // Scales of 1.5, 1, about 1.1 and about 1.84, with whole and half-pixel offsets, as a
    // letterbox may produce.
    for (const Placement place : {Placement{0, 816}, Placement{228, 544}, Placement{0.5f, 600}, Placement{13, 1003}}) {
        compat::PresentCopy copy;
        copy.height = 544;
        copy.source = Rectangle{0, 0, 512, 544};
        copy.dest = Rectangle{0, place.y, 512, place.height};
        const double scale = place.height / 544.0;
        for (const compat::RowRange band :
             {compat::RowRange{0, 1}, compat::RowRange{100, 103}, compat::RowRange{543, 544}}) {
            const compat::RowRange rows = compat::windowRowsOf(copy, band);
            for (int y = static_cast<int>(place.y); y < static_cast<int>(place.y + place.height); ++y) {
                // Maps the centre of window row y to source rows, where a whole number means the
                // centre of a row. At scale 1.5 and offset 0, row 1 gives 1.5 / 1.5 - 0.5 = 0.5,
                // halfway between source rows 0 and 1.
                const double at = (y + 0.5 - place.y) / scale - 0.5;
                // Bilinear sampling reads this row and the next. It needs floor, not a cast: at
                // the top edge the value can be about -0.17, which a cast would turn into 0
                // instead of -1.
                const int below = static_cast<int>(std::floor(at));
                const bool samplesBand =
                    (below >= band.first && below < band.end) || (below + 1 >= band.first && below + 1 < band.end);
                // Checked one way only: putting a few rows too many does no harm to the picture,
                // while a missed row would keep old pixels.
                if (samplesBand) {
                    EXPECT_TRUE(y >= rows.first && y < rows.end)
                        << "window row " << y << " for source rows " << band.first << "-" << band.end << " at scale "
                        << scale;
                }
            }
        }
    }
}

TEST_F(BackendFrames, AFrameWaitsForItsDeadlineAndItsTimeIncludesTheWait)
{
    // Stands for 3 ms of work before the frame ends. The deadline stays one step after the start,
    // at 0.01 s, and is not pushed back by the work.
    scripted::advance(0.003);
    frame([] {});
    ASSERT_EQ(scripted::waits().size(), 1u);
    EXPECT_DOUBLE_EQ(scripted::waits()[0], 0.01);
    EXPECT_FLOAT_EQ(GetFrameTime(), 0.01f) << "the work and the wait";
}

TEST_F(BackendFrames, ALateWakeUpShortensTheNextWaitSoTheRateHolds)
{
    scripted::setWakeLateness(0.002);
    frame([] {});
    EXPECT_FLOAT_EQ(GetFrameTime(), 0.012f);
    // The deadlines step from one another, not from the late wake-ups: waking at 0.012 s is
    // followed by a deadline of 0.02 s and a wake at 0.022 s, which is 0.01 s again.
    for (int i = 0; i < 3; ++i) {
        frame([] {});
        EXPECT_FLOAT_EQ(GetFrameTime(), 0.01f) << "frame " << i;
    }
    EXPECT_EQ(scripted::waits(), (std::vector<double>{0.01, 0.02, 0.03, 0.04}));
}

TEST_F(BackendFrames, AFrameThatRanLongStartsTheStepsAgainFromItsEnd)
{
    frame([] {});
    // The first frame ended at 0.01 s, so this work ends at 0.045 s, past the deadline of 0.02 s.
    // The steps restart there, which puts the next deadline at 0.055 s.
    scripted::advance(0.035); // three and a half frames of work
    frame([] {});
    EXPECT_FLOAT_EQ(GetFrameTime(), 0.035f);
    EXPECT_EQ(scripted::waits().size(), 1u) << "no wait after a long frame";
    frame([] {});
    EXPECT_FLOAT_EQ(GetFrameTime(), 0.01f) << "and no short frames to make up for it";
    EXPECT_DOUBLE_EQ(scripted::waits().back(), 0.055);
}

TEST_F(BackendFrames, StillAndChangedFramesAllocateNothing)
{
    const auto draw = [](int x) {
        // Returns a plain closure, which frame() takes as a template argument, so the test's own
        // drawing code needs no heap memory.
        return [x] {
            DrawRectangle(x, 4, 8, 8, DARKPURPLE);
            DrawCircleV(Vector2{30, 30}, 5, LIME);
            DrawLineEx(Vector2{1, 1}, Vector2{40, 20}, 3, GRAY);
            DrawTextEx(GetFontDefault(), "12", Vector2{2, 30}, 12, 1, BLACK);
        };
    };
    // Two frames, one of them changed, run before the counting so that buffers which grow on first
    // use have their size.
    frame(draw(4));
    frame(draw(5));
    scripted::setRecording(false); // the scripted platform's own records would grow
    auto before = testsupport::allocationCount();
    frame(draw(5));
    frame(draw(5));
    EXPECT_EQ(testsupport::allocationCount() - before, 0u) << "still frames";
    // Counted afresh, so anything the check above allocates is not charged to the changed frames.
    before = testsupport::allocationCount();
    frame(draw(4));
    frame(draw(6));
    EXPECT_EQ(testsupport::allocationCount() - before, 0u) << "changed frames";
}

// A row's events all reach the core in a single poll. The key comes last with a default, so that
// the rows for Space can leave it out.
struct KeyCase : testsupport::NamedCase {
    std::vector<std::pair<int, bool>> events; // between two frames
    bool pressed;
    bool down;
    int key = KEY_SPACE;
};

class KeyEvents : public BackendFrames, public testing::WithParamInterface<KeyCase>
{
};

TEST_P(KeyEvents, BecomeOnePressAndTheLastState)
{
    const KeyCase &c = GetParam();
    frame([] {});
    for (const auto &[key, down] : c.events) {
        scripted::queueKey(key, down);
    }
    frame([] {});
    EXPECT_EQ(IsKeyPressed(c.key), c.pressed);
    EXPECT_EQ(IsKeyDown(c.key), c.down);
    // No events are queued for this frame: the press must be gone, while a key that was not
    // released stays down.
    frame([] {});
    EXPECT_FALSE(IsKeyPressed(c.key)) << "a press lasts one frame";
    EXPECT_EQ(IsKeyDown(c.key), c.down);
}

// A press is remembered even if the key is up again by the end of the poll, so a quick tap is not
// lost. A release with no press before it does not count as one.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyEvents,
    testing::Values(KeyCase{"Down", {{KEY_SPACE, true}}, true, true},
                    KeyCase{"QuickTapWithinOneFrame", {{KEY_SPACE, true}, {KEY_SPACE, false}}, true, false},
                    KeyCase{
                        "AutoRepeatIsOnePress", {{KEY_SPACE, true}, {KEY_SPACE, true}, {KEY_SPACE, true}}, true, true},
                    KeyCase{"TwoTapsWithinOneFrameCountOnce",
                            {{KEY_SPACE, true}, {KEY_SPACE, false}, {KEY_SPACE, true}, {KEY_SPACE, false}},
                            true,
                            false},
                    KeyCase{"UpOnly", {{KEY_SPACE, false}}, false, false}),
    testsupport::caseName<KeyCase>);

// Print Screen is pressed when it goes up, since Windows tells of nothing else, and is never held.
constexpr int PrintScreen = KEY_PRINT_SCREEN;
// The same test under a prefix of its own, so row names such as "UpOnly" can be used again. Here
// that row expects a press, the opposite of what it expects for Space.
INSTANTIATE_TEST_SUITE_P(
    PrintScreen, KeyEvents,
    testing::Values(KeyCase{"UpOnly", {{PrintScreen, false}}, true, false, PrintScreen},
                    KeyCase{"DownOnly", {{PrintScreen, true}}, false, false, PrintScreen},
                    KeyCase{"Tap", {{PrintScreen, true}, {PrintScreen, false}}, true, false, PrintScreen},
                    KeyCase{"TwoTapsWithinOneFrameCountOnce",
                            {{PrintScreen, true}, {PrintScreen, false}, {PrintScreen, true}, {PrintScreen, false}},
                            true,
                            false,
                            PrintScreen}),
    testsupport::caseName<KeyCase>);

TEST(BackendWindow, AWindowThatCannotOpenLeavesNothingReady)
{
    scripted::reset();
    // Has to follow reset(), which would clear the flag again.
    scripted::failToOpen(true);
    InitWindow(768, 816, "test");
    EXPECT_FALSE(IsWindowReady());
    // A program's usual loop, which runs until the window should close, therefore ends before its
    // first frame.
    EXPECT_TRUE(WindowShouldClose());
    EXPECT_EQ(LoadRenderTexture(8, 8).id, 0u) << "textures need a window";
    CloseWindow();
    // The script is shared by all tests of the process, so the failure is switched off for those
    // that follow.
    scripted::failToOpen(false);
}

// One window's life as a program lives it, told as text: what it read back, what the platform was
// handed, and how frames were timed. It leaves behind what a program may leave when it closes: a
// key held down, a render target open, a mouse mapping and no exit key.
std::vector<std::string> liveOneWindow()
{
    std::vector<std::string> seen;
    // Turns each value into text, flags as 0 or 1 and floats with six decimals, so two lives
    // compare as lists of readable lines.
    const auto note = [&seen](const std::string &what, auto value) {
        seen.push_back(what + " " + std::to_string(value));
    };
    scripted::reset();
    InitWindow(768, 816, "test");
    note("ready", IsWindowReady());
    note("width", GetScreenWidth());
    note("focused", IsWindowFocused());
    // An offset or scale kept from an earlier window would show up in this value, as the other
    // notes here would show a render target left open or ids that went on counting.
    note("pointer x", GetMousePosition().x);
    note("drawing to a texture", compat::drawingToTexture());
    note("font texture", GetFontDefault().texture.id);
    const RenderTexture2D target = LoadRenderTexture(Width, Height);
    note("target", target.id);
    SetTargetFPS(100);
    for (int f = 0; f < 4; ++f) {
        if (f == 1) {
            // The key is not released in this life, so a core that kept it would report Space as
            // down in the next window's first frame.
            scripted::queueKey(KEY_SPACE, true);
        }
        if (f == 3) {
            // Escape is the exit key by default, so the last frame notes that the window should
            // close. If the next window kept KEY_NULL as its exit key, its note would differ.
            scripted::queueKey(KEY_ESCAPE, true);
        }
        BeginTextureMode(target);
        ClearBackground(RAYWHITE);
        // The square is at y = 2, 3, 3, 3 over the four frames: a first picture, a changed one
        // with rows 2-9, and two that repeat it, so the notes cover all three kinds of frame.
        DrawRectangle(2, 2 + (f < 2 ? f : 1), 6, 6, BLACK);
        EndTextureMode();
        BeginDrawing();
        ClearBackground(BLACK);
        DrawTexturePro(target.texture, Rectangle{0, 0, Width, -Height}, Rectangle{0, 0, 768, 576}, Vector2{0, 0}, 0,
                       RAYWHITE);
        EndDrawing();
        note("presents", scripted::presents().size());
        note("whole", scripted::presents().back().whole);
        seen.push_back("rows " + bandsOf(scripted::presents().back().copies[0].rows));
        note("frame time", GetFrameTime());
        note("space pressed", IsKeyPressed(KEY_SPACE));
        note("space down", IsKeyDown(KEY_SPACE));
        note("should close", WindowShouldClose());
        note("fps", compat::averageFps());
    }
    SetExitKey(KEY_NULL);
    SetMouseOffset(-5, -7);
    SetMouseScale(2, 2);
    // Left open on purpose, with the target still loaded: CloseWindow has to end both, or the next
    // life's notes would tell.
    BeginTextureMode(target);
    CloseWindow();
    note("ready after close", IsWindowReady());
    return seen;
}

TEST(BackendWindow, ASecondWindowStartsExactlyLikeTheFirst)
{
    // The first life is the measure for the second, with no fixed values, so the test asks only
    // that nothing survives a close, whatever the notes say.
    const std::vector<std::string> first = liveOneWindow();
    const std::vector<std::string> second = liveOneWindow();
    EXPECT_EQ(second, first);
}

} // namespace
