// The damage accumulation engine: four hypotheses over one pass of the block spectrum.
#pragma once

#include "core/CaseData.h"

#include <optional>
#include <stdexcept>
#include <string>

// An arithmetic fault of the engine. what() is exactly "Invalid floating point operation",
// "Floating point division by zero" or "Floating point overflow".
class ArithmeticError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// std::exp and std::log, the same to the bit and in errno, as the engine calls them.
double EngineExp(double x);
double EngineLog(double x);

// Turns the inputs of the case into per-level loads, counts and damages and the results of one
// pass. Throws ArithmeticError at the step where a fault happens; what was written stays.
void CalculateCase(CaseData &c);

// Calculates the case as Calculation does, but tells nobody why it cannot: true when the
// spectrum is complete (IncompleteLevels) and CalculateCase ran through. Otherwise the case holds
// the results of a new case (ClearResults). Either way nothing of an earlier case's results is
// left, not even on the levels above the level count.
bool CalculateOrClear(CaseData &c);

// Calculation's own way: the completeness check, then the engine. nullopt when the case was
// calculated, else the message Calculation shows (the completeness message or the engine's
// error); what the engine wrote before a fault stays, as in CalculateCase.
std::optional<std::string> Calculate(CaseData &c);
