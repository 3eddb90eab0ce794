// The outline of presenting into a window picture in memory, shared by the desktop and Windows: a
// whole presentation (or a picture that holds nothing yet) is filled, scaled in full and put whole;
// any other scales and puts only the window pixels that each copy's changed rows, and within them
// its changed columns, reach, clipped to the copy's placement and to the picture.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compat/raylib/memory_picture.h"

namespace
{

// What the outline asked of the picture, in order, e.g. "fill", "start 0", "scale 0 0,12 768x21",
// "put 0,12 768x21".
std::vector<std::string> calls;

std::string areaText(const compat::PixelArea &a)
{
    return std::to_string(a.x) + ',' + std::to_string(a.y) + ' ' + std::to_string(a.width) + 'x' +
           std::to_string(a.height);
}

compat::MemoryPicture picture(int width, int height, bool fresh)
{
    return compat::MemoryPicture{
        width,
        height,
        fresh,
        [](Color /*clear*/) { calls.emplace_back("fill"); },
        [](int index, const compat::PresentCopy & /*copy*/, const compat::PixelArea & /*p*/) {
            calls.push_back("start " + std::to_string(index));
        },
        [](int index, const compat::PresentCopy & /*copy*/, const compat::PixelArea & /*p*/,
           const compat::PixelArea &area) { calls.push_back("scale " + std::to_string(index) + ' ' + areaText(area)); },
        [](const compat::PixelArea *areas, int count) {
            std::string text = "put";
            for (int i = 0; i < count; ++i) {
                text += ' ' + areaText(areas[i]);
            }
            calls.push_back(text);
        },
    };
}

// A 512 x 544 picture shown 1.5 times as large at (x, y), with these source rows changed, each band
// in these columns (every column when none are given).
compat::PresentCopy copyAt(float x, float y, std::vector<compat::RowRange> rows,
                           std::vector<compat::RowRange> columns = {})
{
    compat::PresentCopy copy;
    copy.width = 512;
    copy.height = 544;
    copy.source = Rectangle{0, 0, 512, 544};
    copy.dest = Rectangle{x, y, 768, 816};
    for (std::size_t b = 0; b < rows.size(); ++b) {
        copy.rows.add(rows[b].first, rows[b].end);
        copy.columns[b] = b < columns.size() ? columns[b] : compat::RowRange{0, 512};
    }
    return copy;
}

std::vector<std::string> put(const compat::Presentation &frame, const compat::MemoryPicture &target)
{
    calls.clear();
    compat::putPresentation(frame, target);
    return calls;
}

compat::Presentation presentation(bool whole, std::vector<compat::PresentCopy> copies)
{
    compat::Presentation frame;
    frame.whole = whole;
    for (const compat::PresentCopy &copy : copies) {
        frame.copies[static_cast<std::size_t>(frame.copyCount++)] = copy;
    }
    return frame;
}

using Calls = std::vector<std::string>;

TEST(MemoryPicture, AWholePresentationIsFilledScaledInFullAndPutWhole)
{
    // The copy hangs 100 pixels past the right edge: only what lies in the picture is scaled.
    EXPECT_EQ(put(presentation(true, {copyAt(232, 0, {})}), picture(900, 816, false)),
              (Calls{"fill", "start 0", "scale 0 232,0 668x816", "put 0,0 900x816"}));
}

TEST(MemoryPicture, APictureThatHoldsNothingYetIsPutWhole)
{
    EXPECT_EQ(put(presentation(false, {copyAt(0, 0, {{10, 20}})}), picture(768, 816, true)),
              (Calls{"fill", "start 0", "scale 0 0,0 768x816", "put 0,0 768x816"}));
}

// Source rows 10 to 20 reach window rows 12 to 33 at 1.5 times, one row of margin either side for
// the bilinear filter's neighbours; rows 540 to 544 reach past the bottom, which clips them.
TEST(MemoryPicture, ChangedRowsAreScaledAndPutAlone)
{
    EXPECT_EQ(put(presentation(false, {copyAt(0, 0, {{10, 20}, {540, 544}})}), picture(768, 816, false)),
              (Calls{"start 0", "scale 0 0,12 768x21", "scale 0 0,807 768x9", "put 0,12 768x21 0,807 768x9"}));
}

// Source columns 100 to 110 reach window columns 147 to 168, with the same margin as the rows; a
// band whose pixels did not change (no columns) is neither scaled nor put.
TEST(MemoryPicture, OnlyTheChangedColumnsOfABandAreScaledAndPut)
{
    EXPECT_EQ(put(presentation(false, {copyAt(0, 0, {{10, 20}, {540, 544}}, {{100, 110}, {0, 0}})}),
                  picture(768, 816, false)),
              (Calls{"start 0", "scale 0 147,12 21x21", "put 147,12 21x21"}));
    EXPECT_EQ(put(presentation(false, {copyAt(-100, 0, {{10, 20}}, {{0, 80}})}), picture(768, 816, false)),
              (Calls{"start 0", "scale 0 0,12 23x21", "put 0,12 23x21"}))
        << "a copy hanging past the left edge: the columns there are clipped";
}

TEST(MemoryPicture, CopiesWithoutChangedRowsOrOutsideThePictureAreLeftAlone)
{
    EXPECT_EQ(put(presentation(false, {copyAt(0, 0, {}), copyAt(0, 0, {{100, 110}})}), picture(768, 816, false)),
              (Calls{"start 1", "scale 1 0,147 768x21", "put 0,147 768x21"}));
    EXPECT_EQ(put(presentation(false, {copyAt(0, 900, {{0, 544}})}), picture(768, 816, false)), (Calls{"start 0"}))
        << "below the picture: nothing to put";
}

} // namespace
