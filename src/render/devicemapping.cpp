/*
 * Rounds both edges of a scaled picture to device pixels and takes the extent as their difference.
 */
#include "render/devicemapping.h"

#include <cmath>

namespace render {

DeviceSpan deviceSpan(double start, int size, double ratio)
{
    const auto firstCentreFrom = [](double edge) {
        return static_cast<int>(std::floor(edge + 0.5));
    };
    const int first = firstCentreFrom(start);
    // Start 10.4, size 3, ratio 1.5 end at 14.9: first 10, extent 15 - 10 = 5.
    return {first, firstCentreFrom(start + size * ratio) - first};
}

} // namespace render
