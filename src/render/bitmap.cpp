#include "render/bitmap.h"

#include <stdexcept>
#include <string>

namespace render {

namespace {

std::ptrdiff_t paddedRowBytes(int width)
{
    const std::ptrdiff_t bytes = std::ptrdiff_t{width} * Bitmap24::bytesPerPixel;
    return (bytes + 3) & ~std::ptrdiff_t{3};
}

} // namespace

Bitmap24::Bitmap24(int width, int height)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("Bitmap24: negative size " + std::to_string(width) + " x " +
                                    std::to_string(height));
    m_width = width;
    m_height = height;
    m_stride = paddedRowBytes(width);
    m_bytes.assign(static_cast<std::size_t>(m_stride * height), 0);
}

std::ptrdiff_t Bitmap24::rowOffset(int y) const
{
    if (y < 0 || y >= m_height)
        throw std::out_of_range("Bitmap24: scan line " + std::to_string(y) + " out of range");
    return y * m_stride;
}

std::uint8_t *Bitmap24::scanLine(int y)
{
    return m_bytes.data() + rowOffset(y);
}

const std::uint8_t *Bitmap24::scanLine(int y) const
{
    return m_bytes.data() + rowOffset(y);
}

} // namespace render
