// The spectrum made by mathematical substitution: levels, relative loads and cumulative counts.
#pragma once

struct CaseData;

// Writes InputLoads, InputCycles and FormulaRelLoads for levels 1 to LevelCount from MaxLoad,
// MinLoad, CyclesAtMax, CyclesAtMin and Aggressiveness. Loads are absolute, counts cumulative.
void GenerateFormulaSpectrum(CaseData &c);
