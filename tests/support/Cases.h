// Cases and comparisons that several tests start from.
#pragma once

#include "core/Engine.h"
#include "core/Global.h"

#include <algorithm>
#include <cmath>

// A new case, as the program starts with.
inline CaseData defaultCase()
{
    CaseData c {};
    ResetCaseData(c);
    return c;
}

// The new case after one Calculation.
inline CaseData calculatedDefault()
{
    CaseData c = defaultCase();
    CalculateCase(c);
    return c;
}

// a and b agree to `relative` of b's size, or absolutely below 1.
inline bool near(double a, double b, double relative = 1e-9)
{
    return std::abs(a - b) <= relative * std::max(1.0, std::abs(b));
}
