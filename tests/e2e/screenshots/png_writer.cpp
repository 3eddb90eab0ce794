/*
 * Turns a buffer of RGB bytes into a complete PNG file in memory and can write it to disk.
 * encodePng checks the buffer, puts a filter byte before each row, compresses the rows in one go
 * with zlib and sets the chunks behind the signature. appendChunk frames the data of each chunk,
 * with appendBigEndian giving lengths and checksums their byte order. No state is kept between
 * calls. Bad sizes and failed compression are thrown, also through writePng, whose return value
 * covers only the file.
 */
#include "tests/e2e/screenshots/png_writer.h"

#include <zlib.h>

#include <array>
#include <fstream>
#include <stdexcept>

namespace e2e
{

namespace
{

// Most significant byte first, as PNG stores integers: 768, or 0x300, becomes 0, 0, 3, 0.
void appendBigEndian(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Length, type, data and the CRC over type and data.
void appendChunk(std::vector<std::uint8_t> &out, const char (&type)[5], const std::vector<std::uint8_t> &data)
{
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeStart = out.size();
    // Four of the five characters: the literal's closing null stays out of the file.
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), out.data() + typeStart, static_cast<uInt>(out.size() - typeStart));
    appendBigEndian(out, static_cast<std::uint32_t>(crc));
}

} // namespace

std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t> &rgb)
{
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    // A 3 x 2 image needs exactly 18 bytes. The sign checks come first because a negative size has
    // wrapped to a huge value in `w` or `h`.
    if (width <= 0 || height <= 0 || rgb.size() != w * h * 3) {
        throw std::invalid_argument("encodePng: the pixel buffer does not match the size");
    }

    // Every row starts with its filter type; 0 (none) leaves flat colours to deflate, which
    // shrinks the program's screens to a few kilobytes anyway.
    const std::size_t rowBytes = w * 3;
    std::vector<std::uint8_t> raw;
    raw.reserve(h * (rowBytes + 1));
    for (std::size_t y = 0; y < h; ++y) {
        raw.push_back(0);
        const auto row = rgb.begin() + static_cast<std::ptrdiff_t>(y * rowBytes);
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }
    uLongf compressedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> compressed(compressedSize);
    if (compress2(compressed.data(), &compressedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) !=
        Z_OK) {
        throw std::runtime_error("encodePng: deflate failed");
    }
    // compressBound gave the worst case and compress2 stored the real length; uncut, the spare
    // bytes would end up in IDAT.
    compressed.resize(compressedSize);

    std::vector<std::uint8_t> header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    // Bit depth 8, colour type 2 (RGB), deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {8, 2, 0, 0, 0});

    constexpr std::array<std::uint8_t, 8> Signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> png(Signature.begin(), Signature.end());
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", compressed);
    appendChunk(png, "IEND", {});
    return png;
}

bool writePng(const std::string &path, int width, int height, const std::vector<std::uint8_t> &rgb)
{
    const std::vector<std::uint8_t> png = encodePng(width, height, rgb);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

} // namespace e2e
