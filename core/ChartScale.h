// Pixel arithmetic of the charts: rounding that does not depend on the rounding mode, and
// coordinates checked before they become int.
#pragma once

#include <cmath>
#include <optional>

namespace chart {

// Nearest integer, an exact half to the even neighbour; independent of the rounding mode.
inline double rnd(double v)
{
    double f = std::floor(v);
    const double rest = v - f;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(f, 2.0) != 0.0))
        f += 1.0;
    return f;
}

// Coordinates beyond this lie far outside every picture; refusing them keeps the int arithmetic
// of the painting safe.
constexpr double kPixelLimit = 1 << 20;

// rnd(v) as a pixel coordinate, or nothing when v is not finite or lies beyond kPixelLimit.
inline std::optional<int> toPixel(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    const double r = rnd(v);
    if (r < -kPixelLimit || r > kPixelLimit)
        return std::nullopt;
    return static_cast<int>(r);
}

struct Pixel {
    int x = 0;
    int y = 0;
    bool operator==(const Pixel &) const = default;
};

} // namespace chart
