// The checks of every entry field as plain functions: the field's value and the case in,
// accepted (nullopt) or the refusal to show out. The windows only show the box and keep the
// focus in a refused field. The check of a whole case applies the same rules to every value at
// once, for a case that comes in by no field (a case line, a report calculated without windows).
#pragma once

#include "core/CaseData.h"

#include <optional>

// Which box shows a refusal: the plain one (the program's title as caption) or the error box.
enum class BoxKind { Plain, Error };

struct Refusal {
    const char *message;
    BoxKind box;
    bool operator==(const Refusal &) const = default;
};
using Verdict = std::optional<Refusal>;

// A value is nullopt where the field's text is no number. Where a check says "stores first", the
// value (0 for no number) is in the case before it is tested, so that a refused value stays
// until the field is corrected; the others store only an accepted value.

// ---- The curve (main window) ---------------------------------------------------------------

Verdict CheckEnduranceLimit(CaseData &c, std::optional<double> value); // stores first
Verdict CheckBaseCycles(CaseData &c, std::optional<double> value); // stores first
// Stores first; an accepted exponent w sets the Haibach exponent to 2w - 1.
Verdict CheckExponent(CaseData &c, std::optional<double> value);
Verdict CheckHaibachExponent(CaseData &c, std::optional<double> value); // stores first
Verdict CheckCortenDolanFactor(CaseData &c, std::optional<double> value); // stores first
// The static row: a strength, or for gears the relative factor, which the strength follows.
Verdict CheckStaticStrength(CaseData &c, std::optional<double> value);

// ---- The spectrum grid ---------------------------------------------------------------------

// 1 to 20 levels. Stores nothing: a new count clears the grid, which is the window's to show.
Verdict CheckGridLevelCount(std::optional<long long> count);
// A cycle cell of grid row r (0 top), stores first: above 0, and cumulative counts rise from
// one shown row to the next.
Verdict CheckGridCycles(CaseData &c, int r, std::optional<double> value);
// A load cell of grid row r, stores first: a number, and absolute loads fall down the rows.
Verdict CheckGridLoad(CaseData &c, int r, std::optional<double> value);
// The rated load: above 0.
Verdict CheckRatedLoad(CaseData &c, std::optional<double> value);
// "Multiple axis x": stores the factor first; an accepted factor multiplies the shown counts
// and brings the spectrum length and the formula's N1 and Np up to date. A factor that would
// overflow a count is refused like any bad factor, with nothing multiplied.
Verdict ApplyAxisMultiple(CaseData &c, std::optional<double> factor);

// ---- The spectrum by formula ---------------------------------------------------------------

// 2 to 20 levels. Stores nothing.
Verdict CheckFormulaLevelCount(std::optional<long long> count);
Verdict CheckMaxLoad(CaseData &c, std::optional<double> value); // stores first: above Smin
Verdict CheckMinLoad(CaseData &c, std::optional<double> value); // stores first: below Smax
// The spectrum length Ls, stores first: above 0 and not below Np; N1 follows it.
Verdict CheckFormulaLength(CaseData &c, std::optional<double> value);
// Np, stores first: above 0 and not above N1.
Verdict CheckCyclesAtMax(CaseData &c, std::optional<double> value);
// N1, stores first: above 0 and not below Np; Ls follows it.
Verdict CheckCyclesAtMin(CaseData &c, std::optional<double> value);
Verdict CheckAggressiveness(CaseData &c, std::optional<double> value); // stores first: above 0

// ---- A whole case --------------------------------------------------------------------------

// The first value of a case that an entry field, or Calculation, would refuse.
struct CaseRefusal {
    const char *field; // the case record's name: "EnduranceLimit", "InputCycles", "LevelCount"
    int level; // of InputLoads and InputCycles: 1 (the lowest load) to LevelCount; else 0
    double value;
    Refusal refusal; // the field's own message, in the box its window shows it in
    bool operator==(const CaseRefusal &) const = default;
};

// Every value of the case as its entry field checks it when the user leaves it, against the rest
// of the case as it stands, and Calculation's completeness: the level count, the curve fields
// the damage type shows (the static row holds RelativeStaticFactor for gears), the rated load,
// the spectrum length (as the formula window's field refuses it, which alone takes it typed),
// and every level of InputLoads and InputCycles as its cell of the direct-entry grid (row
// LevelCount - level) refuses it. Each value's own tests, and Calculation's zero loads, come
// before the tests against other values, so that a refusal names the value that is wrong in
// itself. A value that is not finite is refused as no number. The formula window's other
// parameters are not looked at: the engine reads only the spectrum they made. nullopt: every
// field accepts the case, and Calculation goes on to the engine, whose arithmetic faults
// remain its own.
std::optional<CaseRefusal> CheckCase(const CaseData &c);

// The same answer by walking the rules one by one, in the order above, each with its message:
// what CheckCase falls back on for a case that its quick look at every rule does not accept.
std::optional<CaseRefusal> FirstCaseRefusal(const CaseData &c);
