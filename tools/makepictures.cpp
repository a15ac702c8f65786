// Writes the stored pictures of the window's plane and ramp bars as 24-bit BMP files: what the
// window shows at start, in mode "RG(B)" with the third slider at 0. The pixels are written out
// here rather than drawn by the rendering library's fill and bars; the window tests judge them
// against the oracle.
//
// Usage: makepictures OUTPUT_DIRECTORY

#include "render/bmp.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Pixel
{
    int red, green, blue;
};

using PixelAt = std::function<Pixel(int x, int y)>;

render::Bitmap24 drawn(int width, int height, const PixelAt &pixelAt)
{
    render::Bitmap24 bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t *row = bitmap.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const Pixel p = pixelAt(x, y);
            row[3 * x] = static_cast<std::uint8_t>(p.blue);
            row[3 * x + 1] = static_cast<std::uint8_t>(p.green);
            row[3 * x + 2] = static_cast<std::uint8_t>(p.red);
        }
    }
    return bitmap;
}

bool write(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // Inner bars run from black to the full channel, outer bars from white; the plane carries
    // red across, green down and blue 0.
    const struct
    {
        const char *name;
        int width, height;
        PixelAt pixelAt;
    } pictures[] = {
        {"Image1", 256, 256,
         [](int x, int y) {
             return Pixel{x, y, 0};
         }},
        {"Image3", 10, 256,
         [](int, int v) {
             return Pixel{0, 0, v};
         }},
        {"Image4", 256, 10,
         [](int v, int) {
             return Pixel{v, 0, 0};
         }},
        {"Image5", 10, 256,
         [](int, int v) {
             return Pixel{0, v, 0};
         }},
        {"Image6", 10, 256,
         [](int, int v) {
             return Pixel{255 - v, 255 - v, 255};
         }},
        {"Image7", 256, 10,
         [](int v, int) {
             return Pixel{255, 255 - v, 255 - v};
         }},
        {"Image8", 10, 256,
         [](int, int v) {
             return Pixel{255 - v, 255, 255 - v};
         }},
    };
    for (const auto &picture : pictures) {
        const std::string path = dir + "/" + picture.name + ".bmp";
        if (!write(path, render::writeBmp(drawn(picture.width, picture.height, picture.pixelAt)))) {
            std::fprintf(stderr, "makepictures: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
