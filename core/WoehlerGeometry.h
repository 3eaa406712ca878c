// The scales and the points of the Wöhler diagram, as numbers.
#pragma once

#include "core/ChartScale.h"

#include <optional>
#include <vector>

struct CaseData;

namespace vizo::woehler {

using chart::Pixel;

enum class SpectrumChoice { Class, Cumulative, Both };

struct Geometry {
    // The scales need a base number of cycles and a static strength above 1; without them
    // nothing below is set.
    bool valid = false;
    double kx = 0; // pixels per decade along x
    double ky = 0; // pixels per decade along y
    double Nst = 0; // count where the S-N line reaches the static strength
    double Nend = 0; // count at x = 620, where the curves below the knee end
    double Sp = 0; // load at Nend of the line of slope w through the knee
    double Sh = 0; // the same with the slope h
    double Ncd = 0; // count of the maximum load on the S-N line
    double Scd = 0; // load at Nend of the Corten-Dolan line

    std::vector<int> xTicks; // x of the decade c at [c - 1]
    std::vector<int> yTicks; // y of the decade g at [g - 1]
    std::optional<int> staticY; // Y(static strength): the extra tick

    std::optional<Pixel> knee; // (350, Y(endurance limit))
    std::optional<Pixel> snStart; // (X(Nst), Y(static strength))
    std::optional<Pixel> staticStart; // (50, Y(static strength))
    std::optional<Pixel> enduranceEnd; // (620, Y(endurance limit))
    std::optional<Pixel> palmgrenEnd; // (620, Y(Sp))
    std::optional<Pixel> haibachEnd; // (620, Y(Sh))
    // Both set only when Ncd < Nend.
    std::optional<Pixel> cortenDolanStart; // (X(Ncd), Y(Smax))
    std::optional<Pixel> cortenDolanEnd; // (620, Y(Scd))

    // One entry per level, level 1 first; empty where a count or a load has no logarithm.
    std::vector<std::optional<Pixel>> classPoints;
    std::vector<std::optional<Pixel>> cumulativePoints;

    std::optional<int> X(double N) const;
    std::optional<int> Y(double S) const;
};

Geometry geometry(const CaseData &c);

} // namespace vizo::woehler
