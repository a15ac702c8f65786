#include "render/plane.h"

#include "render/bitmap.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace render {

namespace {

// A plane row is 768 bytes: the blue-green-red pattern repeats every 48 bytes, so every 96 bytes
// in three whole 32-byte vectors. Each row is written as 8 such blocks of a fixed per-row pattern
// OR'ed with a per-column ramp, so GCC emits whole-vector stores instead of stride-3 byte
// stores: two 16-byte ones per vector on baseline x86-64, one where AVX2 is there, and as the
// target's vector unit allows elsewhere.
using Bytes32 = std::uint8_t __attribute__((vector_size(32)));

constexpr int rowBytes = planeSize * Bitmap24::bytesPerPixel;
constexpr int blockBytes = 96;
constexpr int vectorsPerBlock = blockBytes / 32;
constexpr int blocksPerRow = rowBytes / blockBytes;
static_assert(rowBytes % blockBytes == 0);

using Row = std::array<std::uint8_t, rowBytes>;

// Column x in the channel at byte offset `offset`, zero in the other two.
constexpr Row rampRow(int offset)
{
    Row row{};
    for (int x = 0; x < planeSize; ++x)
        row[Bitmap24::bytesPerPixel * x + offset] = static_cast<std::uint8_t>(x);
    return row;
}

constexpr std::array<Row, 3> rampRows = {rampRow(0), rampRow(1), rampRow(2)};

using Block = std::array<Bytes32, vectorsPerBlock>;

// `value` in the channel at byte offset `offset` of every pixel of a block, zero elsewhere.
Block channelBlock(int offset, std::uint8_t value)
{
    std::array<std::uint8_t, blockBytes> bytes{};
    for (int i = offset; i < blockBytes; i += Bitmap24::bytesPerPixel)
        bytes[i] = value;
    Block block;
    std::memcpy(block.data(), bytes.data(), blockBytes);
    return block;
}

} // namespace

// On x86 built for the baseline and for AVX2, and the loader picks the version the processor runs.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target_clones("avx2", "default")))
#endif
void fillPlane(Bitmap24 &plane, ChannelMode mode, int sliderPosition)
{
    if (plane.width() != planeSize || plane.height() != planeSize)
        throw std::invalid_argument("fillPlane: the plane must be 256 x 256");
    if (mode == ChannelMode::none)
        return;

    const ChannelAxes axes = axesOf(mode);
    const Row &ramp = rampRows[byteOffset(axes.horizontal)];
    const Block sliderBlock =
        channelBlock(byteOffset(axes.slider), static_cast<std::uint8_t>(sliderPosition));
    const Block verticalMask = channelBlock(byteOffset(axes.vertical), 0xFF);

    // The size is checked above, so rows are walked by the stride, not looked up one by one.
    std::uint8_t *row = plane.scanLine(0);
    for (int y = 0; y < planeSize; ++y, row += plane.stride()) {
        const Bytes32 rowValue = Bytes32{} + static_cast<std::uint8_t>(y);
        Block pattern;
        for (int k = 0; k < vectorsPerBlock; ++k)
            pattern[k] = sliderBlock[k] | (verticalMask[k] & rowValue);

        for (int block = 0; block < blocksPerRow; ++block) {
            for (int k = 0; k < vectorsPerBlock; ++k) {
                const int offset = block * blockBytes + 32 * k;
                Bytes32 bytes;
                std::memcpy(&bytes, ramp.data() + offset, sizeof bytes);
                bytes |= pattern[k];
                std::memcpy(row + offset, &bytes, sizeof bytes);
            }
        }
    }
}

} // namespace render
