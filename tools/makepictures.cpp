// Writes the stored pictures of the window's plane and ramp bars as 24-bit BMP files: what the
// window shows at start, in mode "RG(B)" with the third slider at 0. Kept apart from the
// rendering library on purpose, so that a test can hold each against the other.
//
// Usage: makepictures OUTPUT_DIRECTORY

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

void putLittleEndian(std::vector<std::uint8_t> &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// BMP: file header, 40-byte info header, then the rows bottom-up, each blue, green, red per
// pixel and padded to a multiple of 4 bytes.
std::vector<std::uint8_t> bmp(int width, int height, const PixelAt &pixelAt)
{
    const int rowBytes = (3 * width + 3) / 4 * 4;
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(rowBytes * height);
    const std::uint32_t headerBytes = 14 + 40;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    putLittleEndian(out, headerBytes + pixelBytes, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, headerBytes, 4);
    putLittleEndian(out, 40, 4);
    putLittleEndian(out, static_cast<std::uint32_t>(width), 4);
    putLittleEndian(out, static_cast<std::uint32_t>(height), 4);
    putLittleEndian(out, 1, 2);  // planes
    putLittleEndian(out, 24, 2); // bits per pixel
    putLittleEndian(out, 0, 4);  // no compression
    putLittleEndian(out, pixelBytes, 4);
    putLittleEndian(out, 3780, 4); // 96 dots per inch, in dots per metre
    putLittleEndian(out, 3780, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, 0, 4);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Pixel p = pixelAt(x, y);
            out.push_back(static_cast<std::uint8_t>(p.blue));
            out.push_back(static_cast<std::uint8_t>(p.green));
            out.push_back(static_cast<std::uint8_t>(p.red));
        }
        out.resize(out.size() + static_cast<std::size_t>(rowBytes - 3 * width), 0);
    }
    return out;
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
        if (!write(path, bmp(picture.width, picture.height, picture.pixelAt))) {
            std::fprintf(stderr, "makepictures: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
