// The backend's pixel rules, the same on the desktop and in the browser: where rectangles snap,
// which pixels a shape covers, how textures are sampled, tinted and blended.
#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "compat/raylib/raster.h"
#include "tests/support/scripted_platform.h"

namespace
{

using scripted::bandsOf;

using compat::Pixel;

// Draws into small pictures in memory and compares the resulting pixels with values worked out by
// hand. A picture owns its pixels and lends them to the raster functions as a surface; tests then
// check single pixels, often with a count of one colour to catch strays. Pixels are packed with
// alpha in the top byte, then red, green and blue. The last suite leaves drawing aside and checks
// how ranges of changed rows are merged into bands.
constexpr Pixel White = 0xFFFFFFFFu;
constexpr Pixel Black = 0xFF000000u;

// The surface points into the vector held here, so the picture must outlive it and the vector must
// not be resized while it is in use.
struct Picture {
    explicit Picture(int w, int h, Pixel fill = White)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill)
    {
    }
    compat::Surface surface()
    {
        return compat::Surface{pixels.data(), width, height, width};
    }
    // There is no range check: an x at or past the width lands in the next row.
    Pixel at(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y * width + x)];
    }
    // The pixels equal to `p`, as "x,y" rows, for readable failures.
    int count(Pixel p) const
    {
        return static_cast<int>(std::count(pixels.begin(), pixels.end(), p));
    }
    int width;
    int height;
    std::vector<Pixel> pixels;
};

struct RectCase {
    const char *name;
    Rectangle rect;
    int x0, y0, x1, y1; // covered pixels [x0, x1) x [y0, y1); empty when x0 == x1
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const RectCase &c, std::ostream *out)
{
    *out << c.name;
}

class FillRect : public testing::TestWithParam<RectCase>
{
};

TEST_P(FillRect, CoversTheTruncatedBox)
{
    const RectCase &c = GetParam();
    Picture picture(8, 8);
    raster::fillRect(picture.surface(), c.rect.x, c.rect.y, c.rect.width, c.rect.height, BLACK);
    // Every pixel is compared, so paint outside the box fails as surely as a gap inside it.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
            EXPECT_EQ(picture.at(x, y), inside ? Black : White) << "pixel " << x << "," << y;
        }
    }
}

// In the fractional case 1.7 becomes 1 and the width 3.5 becomes 3, giving columns 1 to 3;
// truncating the far edge, 5.2, would add column 4. A size above zero but below one still covers
// one pixel, while zero or less draws nothing. The clipped case spans -2 to 2 and 6 to 11, of
// which the picture keeps 0 to 2 and 6 to 8.
INSTANTIATE_TEST_SUITE_P(Cases, FillRect,
                         testing::Values(RectCase{"Whole", {1, 2, 3, 2}, 1, 2, 4, 4},
                                         // The paddle moves by fractions of a pixel: position and size truncate apart.
                                         RectCase{"FractionalCorner", {1.7f, 2.2f, 3.5f, 2.9f}, 1, 2, 4, 4},
                                         RectCase{"ThinnerThanAPixelStillCoversOne", {3, 3, 0.25f, 0.5f}, 3, 3, 4, 4},
                                         RectCase{"ZeroWidthDrawsNothing", {3, 3, 0, 4}, 0, 0, 0, 0},
                                         RectCase{"NegativeHeightDrawsNothing", {3, 3, 2, -1}, 0, 0, 0, 0},
                                         RectCase{"ClippedAtTheEdges", {-2, 6, 4, 5}, 0, 6, 2, 8},
                                         RectCase{"EntirelyOutside", {9, 0, 4, 4}, 0, 0, 0, 0}),
                         [](const testing::TestParamInfo<RectCase> &row) { return std::string(row.param.name); });

TEST(Blending, ATranslucentColourMixesWithWhatIsThereAndAnInvisibleOneChangesNothing)
{
    Picture picture(2, 1, Black);
    raster::fillRect(picture.surface(), 0, 0, 1, 1, Color{255, 255, 255, 128});
    raster::fillRect(picture.surface(), 1, 0, 1, 1, Color{255, 0, 0, 0});
    // White at alpha 128 over black gives 255 * 128 / 255 = 128, or 0x80, in each colour channel,
    // and the target stays opaque.
    EXPECT_EQ(picture.at(0, 0), 0xFF808080u);
    EXPECT_EQ(picture.at(1, 0), Black);
}

TEST(Clear, SetsEveryPixelWithoutBlending)
{
    Picture picture(3, 2);
    // Blending a colour of alpha 0 would leave the picture white; clearing must store it as it is,
    // alpha included.
    raster::clear(picture.surface(), Color{10, 20, 30, 0});
    EXPECT_EQ(picture.count(0x000A141Eu), 6);
}

TEST(GradientH, EachColumnTakesTheColourAtItsCentre)
{
    Picture picture(4, 2);
    // Column 0 is sampled at 0.5 / 4 of the way: 255 / 8 = 31.9, rounded to 32, or 0x20. Column 2
    // gives 159.4, rounded to 159, or 0x9F.
    raster::fillGradientH(picture.surface(), 0, 0, 4, 2, Color{0, 0, 0, 255}, Color{255, 255, 255, 255});
    // Centres at 1/8, 3/8, 5/8, 7/8 of the way.
    const std::array<Pixel, 4> expected{0xFF202020u, 0xFF606060u, 0xFF9F9F9Fu, 0xFFDFDFDFu};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(picture.at(x, 0), expected[static_cast<std::size_t>(x)]) << x;
        EXPECT_EQ(picture.at(x, 1), expected[static_cast<std::size_t>(x)]) << x;
    }
}

TEST(Polygon, ASquareCoversThePixelsWhoseCentresAreInside)
{
    Picture picture(8, 8);
    const std::array<Vector2, 4> square{Vector2{1, 1}, Vector2{5, 1}, Vector2{5, 4}, Vector2{1, 4}};
    raster::fillConvexPolygon(picture.surface(), square.data(), 4, BLACK);
    // Centres from 1.5 to 4.5 across and 1.5 to 3.5 down lie inside, so 4 columns by 3 rows make
    // 12.
    EXPECT_EQ(picture.count(Black), 12);
    EXPECT_EQ(picture.at(1, 1), Black);
    EXPECT_EQ(picture.at(4, 3), Black);
    EXPECT_EQ(picture.at(5, 3), White) << "right edge excluded";
    EXPECT_EQ(picture.at(4, 4), White) << "bottom edge excluded";
}

TEST(Polygon, NeighboursSharingAnEdgeCoverEachPixelOnce)
{
    Picture picture(8, 8);
    const Color half{0, 0, 0, 128};
    const std::array<Vector2, 3> upper{Vector2{0, 0}, Vector2{8, 0}, Vector2{0, 8}};
    const std::array<Vector2, 3> lower{Vector2{8, 0}, Vector2{8, 8}, Vector2{0, 8}};
    // The shared diagonal runs exactly through the centres of the eight pixels where x + y is 7,
    // so each of these must go to one triangle and not the other. One blend of half black over
    // white leaves 127, or 0x7F; a second would darken it further, and a missed pixel would stay
    // white.
    raster::fillConvexPolygon(picture.surface(), upper.data(), 3, half);
    raster::fillConvexPolygon(picture.surface(), lower.data(), 3, half);
    EXPECT_EQ(picture.count(0xFF7F7F7Fu), 64) << "no pixel blended twice or left out";
}

TEST(Polygon, ACircleOfThirtySixSidesIsRoundAndFilled)
{
    Picture picture(32, 32);
    std::array<Vector2, 36> corners{};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const float a = 2.0f * 3.14159265f * static_cast<float>(i) / 36.0f;
        corners[i] = Vector2{16 + 10 * std::cos(a), 16 + 10 * std::sin(a)};
    }
    raster::fillConvexPolygon(picture.surface(), corners.data(), 36, BLACK);
    // A circle of radius 10 has an area of about 314, and the 36-sided figure about 313; the
    // tolerance leaves room for pixels along the edge.
    EXPECT_NEAR(picture.count(Black), 314, 8);
    EXPECT_EQ(picture.at(16, 16), Black);
    // This centre, (16.5, 6.5), is about 9.5 from the middle, and the one above it about 10.5, so
    // the edge falls between them.
    EXPECT_EQ(picture.at(16, 6), Black);
    EXPECT_EQ(picture.at(16, 5), White);
    EXPECT_EQ(picture.at(8, 8), White) << "corner of the bounding box";
}

TEST(Polygon, FewerThanThreeCornersDrawNothing)
{
    Picture picture(4, 4);
    const std::array<Vector2, 2> line{Vector2{0, 0}, Vector2{4, 4}};
    raster::fillConvexPolygon(picture.surface(), line.data(), 2, BLACK);
    EXPECT_EQ(picture.count(White), 16);
}

// A 2 x 2 texture: opaque white, clear, opaque red, half-transparent white.
Picture texture()
{
    Picture t(2, 2);
    // Texels are listed row by row, top row first. The clear one has white beneath its zero alpha,
    // so it would show if alpha were ignored.
    t.pixels = {0xFFFFFFFFu, 0x00FFFFFFu, 0xFFFF0000u, 0x80FFFFFFu};
    return t;
}

TEST(Blit, ScalesByTheNearestTexelTintsAndSkipsClearTexels)
{
    Picture source = texture();
    Picture picture(4, 4, Black);
    // Each texel fills a 2 x 2 block of the target, and the tint multiplies it channel by channel.
    raster::blit(picture.surface(), source.surface(), 0, 0, 2, 2, 0, 0, 4, 4, Color{0, 255, 0, 255});
    EXPECT_EQ(picture.at(0, 0), 0xFF00FF00u) << "white tinted green";
    EXPECT_EQ(picture.at(1, 1), 0xFF00FF00u);
    EXPECT_EQ(picture.at(2, 0), Black) << "a clear texel leaves the target";
    EXPECT_EQ(picture.at(0, 2), Black) << "red times green is black";
    EXPECT_EQ(picture.at(3, 3), 0xFF008000u) << "half-transparent green over black";
}

TEST(Blit, TruncatesTheDestinationAndClipsIt)
{
    Picture source = texture();
    Picture picture(4, 4, Black);
    // Truncation goes toward zero, so -0.5 becomes 0; rounding down would place the copy at -1 and
    // lose its first row.
    raster::blit(picture.surface(), source.surface(), 0, 0, 1, 1, 2.9f, -0.5f, 3.0f, 2.0f, WHITE);
    // Placed at (2, 0) as 3 x 2 pixels, of which the window keeps columns 2 and 3.
    EXPECT_EQ(picture.count(White), 4);
    EXPECT_EQ(picture.at(2, 0), White);
    EXPECT_EQ(picture.at(3, 1), White);
    EXPECT_EQ(picture.at(1, 0), Black);
    EXPECT_EQ(picture.at(2, 2), Black);
}

TEST(Clip, DrawingTouchesOnlyTheRowsOfTheClip)
{
    Picture picture(6, 6);
    compat::Surface rows = picture.surface();
    // The first row is included and the end row is not, leaving rows 2 and 3. This surface still
    // writes to the picture's own pixels.
    rows.clipFirst = 2;
    rows.clipEnd = 4;
    raster::clear(rows, BLACK);
    // Each of the drawing calls here reaches beyond the clip, and all of them paint black on the
    // same white picture, so a leak from any one shows up in the final check.
    const std::array<Vector2, 3> triangle{Vector2{0, 0}, Vector2{6, 0}, Vector2{0, 6}};
    raster::fillConvexPolygon(rows, triangle.data(), 3, BLACK);
    raster::fillRect(rows, 0, 0, 6, 6, BLACK);
    raster::fillGradientH(rows, 0, 0, 6, 6, BLACK, BLACK);
    Picture source = texture();
    raster::blit(rows, source.surface(), 0, 0, 1, 1, 0, 0, 6, 6, BLACK);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(picture.at(x, y), y >= 2 && y < 4 ? Black : White) << x << "," << y;
        }
    }
}

// Ranges are added in the order listed, and each end is exclusive.
struct BandsCase {
    const char *name;
    std::vector<std::pair<int, int>> added;
    const char *bands;
};

void PrintTo(const BandsCase &c, std::ostream *out)
{
    *out << c.name;
}

class RowBands : public testing::TestWithParam<BandsCase>
{
};

TEST_P(RowBands, KeepAFewOrderedBands)
{
    compat::RowBands bands;
    for (const auto &[from, to] : GetParam().added) {
        bands.add(from, to);
    }
    EXPECT_EQ(bandsOf(bands), GetParam().bands);
}

// A gap of 8 rows, 20 to 28, is joined while 9, 20 to 29, is kept. Four bands are the most held:
// with the fifth range the gaps are 90, 15, 70 and 170, so the pair 15 apart merges into 100-130,
// taking in the unchanged rows between. Empty and reversed ranges add nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowBands,
    testing::Values(BandsCase{"Nothing", {}, ""}, BandsCase{"EmptyRangeIgnored", {{5, 5}, {7, 3}}, ""},
                    BandsCase{"KeptInOrder", {{100, 110}, {10, 20}, {50, 60}}, "10-20 50-60 100-110"},
                    BandsCase{"OverlappingJoin", {{10, 20}, {15, 30}}, "10-30"},
                    BandsCase{"CloseJoin", {{10, 20}, {28, 30}}, "10-30"},
                    BandsCase{"FarStayApart", {{10, 20}, {29, 30}}, "10-20 29-30"},
                    BandsCase{"ABridgeJoinsThree", {{10, 20}, {40, 50}, {18, 42}}, "10-50"},
                    BandsCase{"AFifthJoinsTheNearestPair",
                              {{0, 10}, {100, 110}, {200, 210}, {300, 310}, {125, 130}},
                              "0-10 100-130 200-210 300-310"}),
    [](const testing::TestParamInfo<BandsCase> &row) { return std::string(row.param.name); });

} // namespace
