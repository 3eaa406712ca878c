// The damage-per-level chart as numbers: its scale, the level rows and the points.
#pragma once

#include "core/ChartScale.h"

#include <optional>
#include <vector>

struct CaseData;

namespace vizo::damagechart {

using chart::Pixel;

// 'P', 'M', 'H', 'C' -> Palmgren .. Corten-Dolan; anything else is Miner.
int hypothesisOf(char letter);
char letterOf(int hypothesis);

// Vertical distance of the levels for p levels.
int levelStep(int p);

struct Geometry {
    double scale = 0; // pixels per unit of damage; 0 when no damage is above 1e-8
    int step = 60;
    // One entry per level, level 1 first; empty where the damage is no number.
    std::vector<std::optional<Pixel>> points;
    std::vector<int> levelY; // Y(m) at [m - 1]
    std::vector<int> labelX; // x of the level number m at [m - 1]
    std::optional<int> failureX; // x of the damage 1, when it fits the chart
};

Geometry geometry(const CaseData &c, int hypothesis);

} // namespace vizo::damagechart
