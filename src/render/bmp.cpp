/*
 * Converts between a Bitmap24 and the bytes of an uncompressed 24-bit BMP. Fields are written and
 * read by byte offset, least significant byte first whatever the machine's own order. Both
 * directions reverse the rows, since the file holds the bottom row first and the bitmap the top
 * one. The writer emits one fixed header layout, while the reader also takes longer information
 * headers and a gap before the pixels, and throws std::invalid_argument for what it refuses.
 */
#include "render/bmp.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace render {

namespace {

constexpr std::uint32_t fileHeaderBytes = 14;
constexpr std::uint32_t infoHeaderBytes = 40;
constexpr std::uint32_t dotsPerMetreAt96Dpi = 3780;

// Writes `value` into the `bytes` bytes at `at`, least significant first.
void putLittleEndian(std::vector<std::uint8_t> &out, std::size_t at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t littleEndian(std::span<const std::uint8_t> bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    // Starts at the most significant byte: 36 01 (hexadecimal) becomes 0x01, then 0x0136.
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

[[noreturn]] void reject(const std::string &reason)
{
    throw std::invalid_argument("readBmp: " + reason);
}

} // namespace

std::vector<std::uint8_t> writeBmp(const Bitmap24 &bitmap)
{
    const std::size_t rowBytes = static_cast<std::size_t>(bitmap.stride());
    const auto pixelBytes = static_cast<std::uint32_t>(rowBytes * bitmap.height());
    constexpr std::uint32_t headerBytes = fileHeaderBytes + infoHeaderBytes;
    // Sized once and written in place: the padding of each row stays zero.
    std::vector<std::uint8_t> out(headerBytes + pixelBytes, 0);
    out[0] = 'B';
    out[1] = 'M';
    putLittleEndian(out, 2, headerBytes + pixelBytes, 4);
    putLittleEndian(out, 10, headerBytes, 4);
    putLittleEndian(out, 14, infoHeaderBytes, 4);
    putLittleEndian(out, 18, static_cast<std::uint32_t>(bitmap.width()), 4);
    // A positive height declares the rows bottom-up, so it must agree with the order of the
    // copying loop below.
    putLittleEndian(out, 22, static_cast<std::uint32_t>(bitmap.height()), 4);
    putLittleEndian(out, 26, 1, 2);  // planes
    putLittleEndian(out, 28, 24, 2); // bits per pixel
    putLittleEndian(out, 34, pixelBytes, 4);
    putLittleEndian(out, 38, dotsPerMetreAt96Dpi, 4);
    putLittleEndian(out, 42, dotsPerMetreAt96Dpi, 4);
    // Reserved bytes, compression, and the palette's colours stay zero.
    const std::size_t pixelRowBytes = 3 * static_cast<std::size_t>(bitmap.width());
    std::size_t at = headerBytes;
    // Only the pixel bytes are copied, so whatever the bitmap holds in its padding stays out of
    // the file.
    for (int y = bitmap.height() - 1; y >= 0; --y, at += rowBytes)
        std::memcpy(out.data() + at, bitmap.scanLine(y), pixelRowBytes);
    return out;
}

Bitmap24 readBmp(std::span<const std::uint8_t> bytes)
{
    // Keeps every fixed header offset read below inside the span.
    if (bytes.size() < fileHeaderBytes + infoHeaderBytes)
        reject("shorter than its headers");
    if (bytes[0] != 'B' || bytes[1] != 'M')
        reject("not a BMP file");
    const std::uint32_t infoBytes = littleEndian(bytes, 14, 4);
    if (infoBytes < infoHeaderBytes)
        reject("information header of " + std::to_string(infoBytes) + " bytes");
    if (littleEndian(bytes, 26, 2) != 1 || littleEndian(bytes, 28, 2) != 24 ||
        littleEndian(bytes, 30, 4) != 0)
        reject("not one plane of 24 bits a pixel, uncompressed");
    const auto width = static_cast<std::int32_t>(littleEndian(bytes, 18, 4));
    const auto height = static_cast<std::int32_t>(littleEndian(bytes, 22, 4));
    // A stored height above 2^31 - 1 turns negative in the cast, so top-down files are refused
    // here too.
    if (width <= 0 || height <= 0)
        reject("size " + std::to_string(width) + " x " + std::to_string(height));
    // In 64 bits no header value can overflow; the file's own length then bounds the bitmap.
    const std::uint64_t pixelsAt = littleEndian(bytes, 10, 4);
    // Rounds up to a multiple of 4: 5 pixels take 15 bytes and occupy 16.
    const std::uint64_t rowBytes = (3 * std::uint64_t(width) + 3) / 4 * 4;
    if (pixelsAt < fileHeaderBytes + std::uint64_t{infoBytes})
        reject("pixels inside the headers");
    // Checked before the bitmap is allocated, so a short file cannot claim a huge one; bytes after
    // the last row are accepted.
    if (pixelsAt + rowBytes * std::uint64_t(height) > bytes.size())
        reject("shorter than its pixels");
    Bitmap24 bitmap(width, height);
    // With a height of 3, row 0 is read from the third row in the file.
    for (int y = 0; y < height; ++y)
        std::memcpy(bitmap.scanLine(y),
                    bytes.data() + pixelsAt + rowBytes * std::uint64_t(height - 1 - y),
                    3 * std::size_t(width));
    return bitmap;
}

} // namespace render
