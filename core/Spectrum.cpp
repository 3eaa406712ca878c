#include "core/Spectrum.h"

#include <algorithm>
#include <cmath>

namespace {

bool anyZero(const LevelArray &loads, const LevelArray &cycles, int p)
{
    for (int k = 0; k < p; ++k) {
        if (cycles[k] == 0 || loads[k] == 0)
            return true;
    }
    return false;
}

} // namespace

int LevelsOf(const CaseData &c)
{
    return std::clamp<int>(c.LevelCount, 1, static_cast<int>(c.InputLoads.size()));
}

void GridToLevels(CaseData &c)
{
    const int p = LevelsOf(c);
    for (int i = 1; i <= p; ++i) {
        c.InputLoads[i - 1] = c.GridLoads[p - i];
        c.InputCycles[i - 1] = c.GridCycles[p - i];
    }
}

void LevelsToGrid(CaseData &c)
{
    const int p = LevelsOf(c);
    for (int r = 0; r < p; ++r) {
        c.GridLoads[r] = c.InputLoads[p - 1 - r];
        c.GridCycles[r] = c.InputCycles[p - 1 - r];
    }
}

void GridCyclesToCumulative(CaseData &c)
{
    for (std::size_t r = 1; r < c.GridCycles.size(); ++r)
        c.GridCycles[r] += c.GridCycles[r - 1];
}

void GridCyclesToClass(CaseData &c)
{
    for (std::size_t r = c.GridCycles.size() - 1; r >= 1; --r)
        c.GridCycles[r] -= c.GridCycles[r - 1];
}

void GridLoadsToAbsolute(CaseData &c)
{
    for (double &load : c.GridLoads)
        load *= c.RatedLoad;
}

bool GridLoadsToRelative(CaseData &c)
{
    // Only a loaded report can bring a rated load that is not above 0; dividing by it would
    // fill the grid with infinities.
    if (!(c.RatedLoad > 0) || !std::isfinite(c.RatedLoad))
        return false;
    for (double &load : c.GridLoads)
        load /= c.RatedLoad;
    return true;
}

double GridSpectrumLength(const CaseData &c)
{
    const int p = LevelsOf(c);
    if (c.CumulativeInput)
        return c.GridCycles[p - 1];
    double sum = 0;
    for (int r = 0; r < p; ++r)
        sum += c.GridCycles[r];
    return sum;
}

bool MultiplyGridCycles(CaseData &c, double f)
{
    const int p = LevelsOf(c);
    for (int r = 0; r < p; ++r) {
        if (!std::isfinite(c.GridCycles[r] * f))
            return false;
    }
    for (int r = 0; r < p; ++r)
        c.GridCycles[r] *= f;
    return true;
}

bool MinerLifeInfinite(const CaseData &c)
{
    return c.EnduranceLimit > c.LevelLoads[LevelsOf(c) - 1];
}

std::optional<std::string> IncompleteLevels(const CaseData &c)
{
    if (anyZero(c.InputLoads, c.InputCycles, LevelsOf(c)))
        return "Incomplete input - some inputs are zero ones";
    return std::nullopt;
}

std::optional<std::string> IncompleteGrid(const CaseData &c)
{
    if (anyZero(c.GridLoads, c.GridCycles, LevelsOf(c)))
        return "Incomplete input - some inputs are zero ones";
    return std::nullopt;
}

std::optional<std::string> IncompleteFormula(const CaseData &c)
{
    if (anyZero(c.InputLoads, c.InputCycles, LevelsOf(c)))
        return "Incomplete input - some inputs (except Smin) are zero ones";
    return std::nullopt;
}
