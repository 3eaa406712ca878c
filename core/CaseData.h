// The one calculation case: options, curve parameters, spectrum, derived arrays and results.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

using LevelArray = std::array<double, 20>;
using HypothesisArray = std::array<double, 4>;

// Index of the damage hypotheses; every four-valued result follows this order.
enum Hypothesis : int { Palmgren = 0, Miner = 1, Haibach = 2, CortenDolan = 3 };

// The kind of damage assessed: it decides what the curve values stand for.
enum class DamageType : char {
    FatigueFracture = '1',
    GearToothFracture = '2',
    GearPitting = '3', // flank pitting of gears
    Bearings = '4', // pitting of rolling bearings
};
// What the spectrum's loads measure.
enum class LoadQuantity : char { Stress = 'P', Moment = 'M', Force = 'N' };
// What the spectrum's x axis counts.
enum class AxisQuantity : char { Cycles = 'C', Hours = 'H', Kilometres = 'K' };

// Every value of each of these choices, in the order of the main window's switches.
template <typename Choice> struct Choices;
template <> struct Choices<DamageType> {
    static constexpr std::array all { DamageType::FatigueFracture, DamageType::GearToothFracture,
        DamageType::GearPitting, DamageType::Bearings };
};
template <> struct Choices<LoadQuantity> {
    static constexpr std::array all { LoadQuantity::Stress, LoadQuantity::Moment,
        LoadQuantity::Force };
};
template <> struct Choices<AxisQuantity> {
    static constexpr std::array all { AxisQuantity::Cycles, AxisQuantity::Hours,
        AxisQuantity::Kilometres };
};

// A file writes a choice as one character, the value of its enumerator (a JSON case all three, a
// report's code line the damage type): toCode gives it, fromCode reads it back and refuses a
// character that stands for none of the choice's values.
template <typename Choice> constexpr char toCode(Choice choice)
{
    static_assert(!Choices<Choice>::all.empty());
    return static_cast<char>(choice);
}
template <typename Choice> constexpr std::optional<Choice> fromCode(char code)
{
    for (const Choice choice : Choices<Choice>::all) {
        if (toCode(choice) == code)
            return choice;
    }
    return std::nullopt;
}

// A value-initialised CaseData{} is the state at process start: all zero, false or empty (the
// three choices too, which then stand for none of their values until the reset).
struct CaseData {
    ::DamageType DamageType;
    ::LoadQuantity LoadQuantity;
    ::AxisQuantity AxisQuantity;
    std::string LoadUnitText; // "[MPa]", "[N·m]", "[N]" (UTF-8)
    std::string AxisUnitText; // "[cyc]", "[hrs]", "[km]"
    bool Ductile;
    double RatedLoad;
    double EnduranceLimit;
    double BaseCycles;
    double Exponent;
    double HaibachExponent;
    double CortenDolanFactor;
    double StaticStrength;
    double SpectrumLength;
    double Aggressiveness;
    double MaxLoad;
    double MinLoad;
    double CyclesAtMax;
    double CyclesAtMin;
    double AxisMultiple;
    std::uint16_t LevelCount;
    std::string NumberFormat;
    std::string AxisUnitWord;
    std::string CumulativeUnitWord;
    bool SpectrumByFormula;
    bool CumulativeInput;
    bool AbsoluteInput;
    LevelArray InputCycles;
    LevelArray InputLoads;
    LevelArray RelativeLoads;
    LevelArray GridLoads;
    LevelArray GridCycles;
    double RelativeStaticFactor;
    double EnduranceSafety;
    double StaticSafety;
    std::array<LevelArray, 4> LevelDamage; // [hypothesis][level - 1]
    // The load history the spectrum was last counted from: its peak, and the levels (level order)
    // and load unit it gave, by which a spectrum changed since is known to be another
    // (HistoryPeakOf). Not in a report.
    struct CountedHistory {
        bool known;
        double largestLoad;
        double smallestLoad;
        std::string loadUnit;
        std::uint16_t levels;
        LevelArray loads;
        LevelArray cycles;
    } History;
    LevelArray CumulativeCycles;
    LevelArray LevelLoads;
    LevelArray ClassCycles;
    HypothesisArray ServiceLife;
    HypothesisArray EquivalentLoad;
    HypothesisArray RelEquivalentLoad;
    HypothesisArray DamageSum;
    std::array<bool, 4> ShowHypothesis;
};

// Gives the case its defaults; leaves RelativeStaticFactor, the derived arrays, the results
// and the spectrum slots 5..19 alone.
void ResetCaseData(CaseData &c);

// Gives the case the results of a new case: the derived arrays of all 20 levels, the damages,
// lives, equivalent loads and safety factors are 0 again. The inputs stay.
void ClearResults(CaseData &c);

// Copies the inputs of a case (the options, the curve, the spectrum in both orders and the
// formula's values) into another; the hypotheses shown, the results and the derived arrays
// stay (the engine writes the latter before it reads them).
void CopyCaseInputs(const CaseData &from, CaseData &to);
// The same but for the spectrum's four arrays (InputLoads, InputCycles, GridLoads, GridCycles),
// for a reader that writes them itself.
void CopyCaseSettings(const CaseData &from, CaseData &to);
