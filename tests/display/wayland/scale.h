// A display scale as the compositor's tool takes it, and in 120ths as wp_fractional_scale_v1
// gives it: the parameter of the tests under sway, Mutter and KWin.
#pragma once

#include <ostream>

namespace waylandtest {

struct DisplayScale
{
    const char *name;
    int per120;
};

inline void PrintTo(const DisplayScale &scale, std::ostream *out)
{
    *out << scale.name;
}

} // namespace waylandtest
