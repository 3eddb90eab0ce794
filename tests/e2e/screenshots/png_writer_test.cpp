// The screenshot encoder against the PNG format: signature, header fields, chunk checksums and
// the pixel rows that inflating the image data gives back.
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/screenshots/png_writer.h"

namespace e2e
{
namespace
{

// at() throws on a position past the end, so a truncated file fails the test instead of being read
// beyond its buffer.
std::uint32_t bigEndian(const std::vector<std::uint8_t> &bytes, std::size_t at)
{
    return (std::uint32_t{bytes.at(at)} << 24) | (std::uint32_t{bytes.at(at + 1)} << 16) |
           (std::uint32_t{bytes.at(at + 2)} << 8) | std::uint32_t{bytes.at(at + 3)};
}

struct Chunk {
    std::string type;
    std::vector<std::uint8_t> data;
    bool crcMatches = false;
};

// Splits a PNG file after its signature into chunks, checking each one's CRC.
std::vector<Chunk> chunks(const std::vector<std::uint8_t> &png)
{
    std::vector<Chunk> result;
    std::size_t at = 8;
    // 12 bytes is the smallest chunk: length, type and CRC of 4 bytes each, with no data.
    while (at + 12 <= png.size()) {
        const std::uint32_t length = bigEndian(png, at);
        Chunk chunk;
        chunk.type.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                          png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        chunk.data.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                          png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        // Starts at the type and adds its 4 bytes to the data's length; the length field itself is
        // not part of the checksum.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), png.data() + at + 4, length + 4);
        chunk.crcMatches = crc == bigEndian(png, at + 8 + length);
        result.push_back(chunk);
        // The IHDR chunk at 8 holds 13 bytes of data, so the next chunk starts at 33.
        at += 12 + length;
    }
    // Fewer than 12 stray bytes end the loop without being parsed; they show up here.
    EXPECT_EQ(at, png.size()) << "bytes after the last chunk";
    return result;
}

// A 3 x 2 image with a distinct value in every byte, so that a swapped channel, row or pixel shows.
std::vector<std::uint8_t> testPixels()
{
    std::vector<std::uint8_t> rgb(3 * 2 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        // The 18 values run from 1 to 171 in steps of 10, so none wraps around at 256 and repeats
        // another.
        rgb[i] = static_cast<std::uint8_t>(10 * i + 1);
    }
    return rgb;
}

TEST(PngWriter, WritesSignatureHeaderDataAndEndWithValidChecksums)
{
    const std::vector<std::uint8_t> png = encodePng(3, 2, testPixels());
    const std::vector<std::uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    ASSERT_GE(png.size(), signature.size());
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8), signature);

    const std::vector<Chunk> all = chunks(png);
    // Fatal, because the checks below index all three chunks.
    ASSERT_EQ(all.size(), 3U);
    EXPECT_EQ(all[0].type, "IHDR");
    EXPECT_EQ(all[1].type, "IDAT");
    EXPECT_EQ(all[2].type, "IEND");
    for (const Chunk &chunk : all) {
        EXPECT_TRUE(chunk.crcMatches) << chunk.type;
    }

    const std::vector<std::uint8_t> &header = all[0].data;
    // Two sizes of 4 bytes each and five single-byte fields.
    ASSERT_EQ(header.size(), 13U);
    EXPECT_EQ(bigEndian(header, 0), 3U) << "width";
    EXPECT_EQ(bigEndian(header, 4), 2U) << "height";
    EXPECT_EQ(std::vector<std::uint8_t>(header.begin() + 8, header.end()), (std::vector<std::uint8_t>{8, 2, 0, 0, 0}))
        << "8-bit RGB, deflate, no interlace";
    EXPECT_TRUE(all[2].data.empty());
}

TEST(PngWriter, ImageDataInflatesToTheRowsEachAfterAFilterByteOfZero)
{
    const std::vector<std::uint8_t> rgb = testPixels();
    const std::vector<Chunk> all = chunks(encodePng(3, 2, rgb));
    ASSERT_EQ(all.size(), 3U);

    // Roomier than the 20 bytes expected, two rows of 1 + 9, so that surplus data would appear in
    // the comparison; uncompress sets rawSize to the length it really wrote.
    std::vector<std::uint8_t> raw(64);
    uLongf rawSize = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawSize, all[1].data.data(), static_cast<uLong>(all[1].data.size())), Z_OK);
    raw.resize(rawSize);

    std::vector<std::uint8_t> expected;
    for (std::size_t row = 0; row < 2; ++row) {
        expected.push_back(0);
        // Three pixels make 9 bytes a row: row 0 takes bytes 0 to 8, row 1 bytes 9 to 17.
        expected.insert(expected.end(), rgb.begin() + static_cast<std::ptrdiff_t>(row * 9),
                        rgb.begin() + static_cast<std::ptrdiff_t>(row * 9 + 9));
    }
    EXPECT_EQ(raw, expected);
}

// 17 bytes is one short of 3 x 2 x 3. The empty buffer does match 0 x 2 x 3, so only the check for
// a positive width can reject the second call.
TEST(PngWriter, RejectsAPixelBufferThatDoesNotMatchTheSize)
{
    EXPECT_THROW(encodePng(3, 2, std::vector<std::uint8_t>(17)), std::invalid_argument);
    EXPECT_THROW(encodePng(0, 2, {}), std::invalid_argument);
}

} // namespace
} // namespace e2e
