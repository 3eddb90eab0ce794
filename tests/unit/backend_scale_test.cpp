// The backend's own scaler (scale.h), which a platform without one of its own presents with: where
// a copy lands, how it is sampled, and that it writes only the rows asked for inside the target.
#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "compat/raylib/backend.h"
#include "compat/raylib/scale.h"

namespace
{

using compat::Pixel;

constexpr Pixel Sentinel = 0xDEADBEEF;

// A copy of a whole picture of `width` x `height` pixels into `dest`.
compat::PresentCopy copyOf(const std::vector<Pixel> &pixels, int width, int height, Rectangle dest, bool bilinear)
{
    compat::PresentCopy copy;
    copy.pixels = pixels.data();
    copy.width = width;
    copy.height = height;
    copy.bilinear = bilinear;
    copy.source = Rectangle{0, 0, static_cast<float>(width), static_cast<float>(height)};
    copy.dest = dest;
    return copy;
}

struct Target {
    int width;
    int height;
    std::vector<Pixel> pixels;
    Target(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), Sentinel) {}
    compat::Surface surface()
    {
        return compat::Surface{pixels.data(), width, height, width};
    }
    Pixel at(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y * width + x)];
    }
};

// A picture whose every pixel differs from its neighbours.
std::vector<Pixel> numbered(int width, int height)
{
    std::vector<Pixel> pixels(static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = 0xFF000000U | static_cast<Pixel>(i * 2654435761U >> 8);
    }
    return pixels;
}

TEST(BackendScale, ACopyAtItsOwnSizeIsThePictureItselfWhateverTheFilter)
{
    const std::vector<Pixel> picture = numbered(16, 8);
    for (const bool bilinear : {true, false}) {
        Target target(20, 12);
        const compat::RowRange rows =
            compat::scaleCopy(copyOf(picture, 16, 8, Rectangle{2, 3, 16, 8}, bilinear), target.surface(), {0, 12});
        EXPECT_EQ(rows.first, 3);
        EXPECT_EQ(rows.end, 11);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 16; ++x) {
                ASSERT_EQ(target.at(x + 2, y + 3), picture[static_cast<std::size_t>(y * 16 + x)]) << x << ", " << y;
            }
        }
        EXPECT_EQ(target.at(1, 3), Sentinel);
        EXPECT_EQ(target.at(18, 3), Sentinel);
        EXPECT_EQ(target.at(2, 2), Sentinel);
        EXPECT_EQ(target.at(2, 11), Sentinel);
    }
}

// Twice as wide: window pixels sample at a quarter and three quarters between texel centres, and
// the edges clamp to the picture's own edge texels. Pictures wider than the scaler's scratch row
// (4096) take its other way, which must sample alike.
class BilinearWeights : public testing::TestWithParam<int>
{
};

TEST_P(BilinearWeights, WeighTheNeighbouringTexelsAndClampAtTheEdges)
{
    const int width = GetParam();
    std::vector<Pixel> picture(static_cast<std::size_t>(width), 0xFFFFFFFF);
    picture[0] = 0xFF000000;
    Target target(4, 1);
    compat::PresentCopy copy = copyOf(picture, width, 1, Rectangle{0, 0, 4, 1}, true);
    copy.source.width = 2; // the first two texels, black and white
    compat::scaleCopy(copy, target.surface(), {0, 1});
    const std::array<int, 4> expected{0, 63, 191, 255};
    for (int x = 0; x < 4; ++x) {
        const Pixel p = target.at(x, 0);
        EXPECT_NEAR(static_cast<int>(p & 0xFF), expected[static_cast<std::size_t>(x)], 1) << "column " << x;
        EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF) << "every channel alike";
        EXPECT_EQ(p >> 24, 0xFFU);
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, BilinearWeights, testing::Values(2, 4100));

// A window wider than one pass of the scaler (2048 columns) has no seam between the passes.
TEST(BackendScale, AWideWindowIsBlendedWithoutASeam)
{
    const std::vector<Pixel> picture{0xFF000000, 0xFFFFFFFF};
    Target target(4200, 1);
    compat::scaleCopy(copyOf(picture, 2, 1, Rectangle{0, 0, 4200, 1}, true), target.surface(), {0, 1});
    EXPECT_EQ(target.at(0, 0), 0xFF000000);
    EXPECT_EQ(target.at(4199, 0), 0xFFFFFFFF);
    for (int x = 1; x < 4200; ++x) {
        ASSERT_GE(target.at(x, 0) & 0xFF, target.at(x - 1, 0) & 0xFF) << "column " << x;
    }
}

TEST(BackendScale, NearestRepeatsEachTexel)
{
    const std::vector<Pixel> picture = numbered(3, 2);
    Target target(9, 6);
    compat::scaleCopy(copyOf(picture, 3, 2, Rectangle{0, 0, 9, 6}, false), target.surface(), {0, 6});
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 9; ++x) {
            ASSERT_EQ(target.at(x, y), picture[static_cast<std::size_t>(y / 3 * 3 + x / 3)]) << x << ", " << y;
        }
    }
}

TEST(BackendScale, AMirroredCopyRunsFromTheFarEdge)
{
    const std::vector<Pixel> picture = numbered(4, 3);
    compat::PresentCopy copy = copyOf(picture, 4, 3, Rectangle{0, 0, 4, 3}, true);
    copy.flipX = true;
    copy.flipY = true;
    Target target(4, 3);
    compat::scaleCopy(copy, target.surface(), {0, 3});
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            ASSERT_EQ(target.at(x, y), picture[static_cast<std::size_t>((2 - y) * 4 + (3 - x))]) << x << ", " << y;
        }
    }
}

// Rows scaled band by band are the rows of the whole, and nothing outside the band is written.
TEST(BackendScale, ABandOfRowsIsThoseRowsOfTheWholePictureAndNothingElse)
{
    const std::vector<Pixel> picture = numbered(32, 34);
    const compat::PresentCopy copy = copyOf(picture, 32, 34, Rectangle{5.4f, 0, 51.2f, 54.4f}, true);
    Target whole(60, 55);
    compat::scaleCopy(copy, whole.surface(), {0, 55});
    Target band(60, 55);
    const compat::RowRange rows = compat::scaleCopy(copy, band.surface(), {20, 31});
    EXPECT_EQ(rows.first, 20);
    EXPECT_EQ(rows.end, 31);
    for (int y = 0; y < 55; ++y) {
        for (int x = 0; x < 60; ++x) {
            ASSERT_EQ(band.at(x, y), y >= 20 && y < 31 ? whole.at(x, y) : Sentinel) << x << ", " << y;
        }
    }
}

// A placement reaching past the target is cut at the target's edges; one wholly outside puts nothing.
TEST(BackendScale, APlacementPastTheTargetIsClipped)
{
    const std::vector<Pixel> picture = numbered(8, 8);
    Target target(6, 6);
    compat::RowRange rows =
        compat::scaleCopy(copyOf(picture, 8, 8, Rectangle{-4, -4, 16, 16}, true), target.surface(), {-10, 100});
    EXPECT_EQ(rows.first, 0);
    EXPECT_EQ(rows.end, 6);
    for (const Pixel p : target.pixels) {
        ASSERT_NE(p, Sentinel);
    }
    Target untouched(6, 6);
    rows = compat::scaleCopy(copyOf(picture, 8, 8, Rectangle{6, 0, 8, 8}, true), untouched.surface(), {0, 6});
    EXPECT_TRUE(rows.empty());
    for (const Pixel p : untouched.pixels) {
        ASSERT_EQ(p, Sentinel);
    }
}

// The letterbox of an 800 x 600 window: each edge rounded to the nearest window pixel.
TEST(BackendScale, APlacementRoundsEachEdgeOfTheDestination)
{
    const std::vector<Pixel> picture = numbered(1, 1);
    const compat::PixelArea p = compat::placementOf(copyOf(picture, 1, 1, Rectangle{117.65f, 0, 564.71f, 600}, true));
    EXPECT_EQ(p.x, 118);
    EXPECT_EQ(p.width, 682 - 118);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.height, 600);
}

TEST(BackendScale, FillingSetsOnlyTheRowsAskedFor)
{
    Target target(3, 4);
    compat::fillRows(target.surface(), {1, 3}, 0xFF102030);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(target.at(x, y), y == 1 || y == 2 ? 0xFF102030 : Sentinel);
        }
    }
}

} // namespace
