#include "core/CaseData.h"

#include "core/Quantities.h"

void ResetCaseData(CaseData &c)
{
    // Fatigue fracture, stress, cycles: the first row of each table.
    c.DamageType = kDamageTypes[0].type;
    SetLoadQuantity(c, kLoadQuantities[0]);
    SetAxisQuantity(c, kAxisQuantities[0]);

    c.Ductile = true;
    c.AbsoluteInput = true;
    c.CumulativeInput = true;
    c.SpectrumByFormula = false;

    c.EnduranceLimit = 450;
    c.BaseCycles = 3000000;
    c.Exponent = 5;
    c.HaibachExponent = 9;
    c.CortenDolanFactor = 0.8;
    c.StaticStrength = 1200;
    c.RatedLoad = 500;
    c.SpectrumLength = 200000;
    c.AxisMultiple = 1;
    c.Aggressiveness = 1;

    c.MaxLoad = 0;
    c.MinLoad = 0;
    c.CyclesAtMin = 200000;
    c.CyclesAtMax = 3000;

    c.LevelCount = 5;

    constexpr double loads[5] = { 300, 400, 500, 600, 700 };
    constexpr double cycles[5] = { 200000, 100000, 50000, 20000, 3000 };
    for (int k = 0; k < 5; ++k) {
        c.InputLoads[k] = loads[k];
        c.InputCycles[k] = cycles[k];
        c.GridLoads[k] = loads[4 - k];
        c.GridCycles[k] = cycles[4 - k];
    }

    c.ShowHypothesis = { true, true, true, true };
    c.NumberFormat = "#.###E+0;";
    // Number texts never consult the locale (see NumberText.h), so "." is the decimal
    // separator for the whole process without touching any global state here.
}

void ClearResults(CaseData &c)
{
    c.RelativeLoads = {};
    c.LevelLoads = {};
    c.ClassCycles = {};
    c.CumulativeCycles = {};
    c.LevelDamage = {};
    c.DamageSum = {};
    c.ServiceLife = {};
    c.EquivalentLoad = {};
    c.RelEquivalentLoad = {};
    c.EnduranceSafety = 0;
    c.StaticSafety = 0;
}

void CopyCaseInputs(const CaseData &from, CaseData &to)
{
    CopyCaseSettings(from, to);
    to.InputLoads = from.InputLoads;
    to.InputCycles = from.InputCycles;
    to.GridLoads = from.GridLoads;
    to.GridCycles = from.GridCycles;
}

void CopyCaseSettings(const CaseData &from, CaseData &to)
{
    to.DamageType = from.DamageType;
    to.LoadQuantity = from.LoadQuantity;
    to.LoadUnitText = from.LoadUnitText;
    to.AxisQuantity = from.AxisQuantity;
    to.AxisUnitText = from.AxisUnitText;
    to.Ductile = from.Ductile;
    to.AbsoluteInput = from.AbsoluteInput;
    to.CumulativeInput = from.CumulativeInput;
    for (double CaseData::*value : { &CaseData::EnduranceLimit, &CaseData::BaseCycles,
             &CaseData::Exponent, &CaseData::HaibachExponent, &CaseData::CortenDolanFactor,
             &CaseData::StaticStrength, &CaseData::RelativeStaticFactor, &CaseData::RatedLoad,
             &CaseData::SpectrumLength, &CaseData::MaxLoad, &CaseData::MinLoad,
             &CaseData::Aggressiveness, &CaseData::CyclesAtMin, &CaseData::CyclesAtMax })
        to.*value = from.*value;
    to.LevelCount = from.LevelCount;
    to.SpectrumByFormula = from.SpectrumByFormula;
}
