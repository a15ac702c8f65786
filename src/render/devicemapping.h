#pragma once

namespace render {

// The one mapping between a bitmap of `size` pixels shown `extent` device pixels long and those
// device pixels: device offset d shows bitmap pixel floor(d·size / extent). Drawing and picking
// both use it, so a click always picks the pixel shown under it. Offsets before the start give
// negative pixels, offsets past the end pixels past the last.
constexpr int shownPixel(int deviceOffset, int size, int extent)
{
    const long long scaled = static_cast<long long>(deviceOffset) * size;
    const long long pixel = scaled / extent;
    return static_cast<int>(pixel * extent > scaled ? pixel - 1 : pixel);
}

// The device pixels a picture covers along one axis on a display scaled by `ratio`: its first one
// and how many. `start` is where the picture's edge lies in device coordinates, its logical place
// times the ratio as the window's painter computes it, and may fall between two device pixels.
// A device pixel is covered when its centre lies inside [start, start + size·ratio), the rule by
// which Qt fills and clips a scaled rectangle, so the picture gets exactly the device pixels that
// Qt repaints for it.
struct DeviceSpan
{
    int first = 0;
    int extent = 0;
};
DeviceSpan deviceSpan(double start, int size, double ratio);

// The first device offset that shows bitmap pixel `pixel` by shownPixel, ceil(pixel·extent / size):
// bitmap pixels [from, to) show at device offsets [firstDeviceOffset(from), firstDeviceOffset(to)).
constexpr int firstDeviceOffset(int pixel, int size, int extent)
{
    const long long scaled = static_cast<long long>(pixel) * extent;
    const long long offset = scaled / size;
    return static_cast<int>(offset * size < scaled ? offset + 1 : offset);
}

} // namespace render
