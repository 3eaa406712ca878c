#include "main/UvodTables.h"

namespace uvod {

namespace {
    constexpr const char *kSigmaText = "\u03C3";
    constexpr int row(int n) { return 46 + 28 * (n - 1); } // y of the n-th curve row
}

const std::array<PanelSpec, kPanelCount> kPanels { {
    { 13, 12, 163, 133, "Type of damage" },
    { 312, 12, 123, 132, "Load in" },
    { 13, 157, 372, 212, "W\u0151hler's diagram" },
    { 13, 379, 373, 110, "Ultimate load" },
    { 416, 210, 157, 137, "Spectrum input" },
    { 183, 12, 123, 133, "Spectrum in" },
} };

using R = LabelRole;
const std::array<LabelSpec, kLabelCount> kLabels { {
    { 4, R::Subscript, "e", 236, 40, 16 }, // Label1
    { 3, R::Symbol, kSigmaText, 222, row(1), 12 },
    { 3, R::Subscript, "c", 234, row(2) + 6, 18 },
    { 3, R::Symbol, "N", 222, row(2), 12 },
    { 3, R::Name, "Exponent", 8, row(3), 205 }, // Label5
    { 3, R::Subscript, "", 233, row(3) + 6, 18 },
    { 3, R::Name, "Exponent  - Haibach", 8, row(4), 205 },
    { 3, R::Name, "Exponent correction - Corten Dolan", 8, row(5), 205 },
    { 4, R::Name, "Yield point", 8, 34, 200 },
    { 4, R::Unit, "[MPa]", 331, 34, 40 }, // Label10
    { 3, R::Symbol, "w", 222, row(3), 12 },
    { 3, R::Symbol, "h", 222, row(4), 12 },
    { 3, R::Symbol, "b", 222, row(5), 12 },
    { 4, R::Symbol, "R", 222, 34, 12 },
    { 6, R::Subtitle, "(x axis)", 8, 24, 100 }, // Label15
    { 2, R::Subtitle, "(y axis)", 8, 24, 100 },
    { 3, R::Name, "Endurance limit", 8, row(1), 205 },
    { 4, R::Subtitle, "(qasi-static strength)", 112, 7, 200 },
    { 3, R::Name, "Base number of cycles", 8, row(2), 205 },
    { 3, R::Subscript, "c", 233, row(1) + 6, 18 }, // Label20
    { 3, R::Unit, "[cyc.]", 331, row(2), 40 },
    { 4, R::Hint, "", 58, 66, 310 },
    { 3, R::Unit, "[MPa]", 331, row(1), 40 },
} };

const std::array<RadioSpec, kRadioCount> kRadios { {
    { 1, "Fatigue fracture", 16, 32, 140, true },
    { 1, "Gears - fracture", 16, 56, 140, false },
    { 1, "Gears - pitting", 16, 80, 140, false },
    { 1, "Bearings (pitting)", 16, 104, 140, false },
    { 2, "MPa", 16, 50, 100, true }, // RadioButton5
    { 2, "N\u00B7m", 16, 74, 100, false },
    { 2, "N", 16, 98, 100, false },
    { 4, "Ductile material", 16, 72, 135, false },
    { 4, "Brittle material", 157, 72, 135, true },
    { 6, "Cycles", 16, 50, 100, true }, // RadioButton10
    { 6, "Hours", 16, 74, 100, false },
    { 6, "Kilometers", 16, 98, 100, false },
    { 5, "Direct input", 32, 80, 120, true },
    { 5, "By calculation", 32, 107, 120, false },
} };

const std::array<ButtonSpec, 7> kButtons { {
    { 1, 5, "Directly", 34, 34, 86, 36 },
    { 2, 0, "Calculation", 447, 374, 111, 43 },
    { 3, 0, "End", 447, 448, 111, 43 },
    { 4, 0, "Data from file", 450, 10, 111, 43 },
    { 5, 0, "Save to file", 450, 70, 111, 43 },
    { 6, 5, "By calculation", 34, 34, 86, 36 },
    { 8, 0, "Print", 450, 130, 110, 43 },
} };

const std::array<EditSpec, kEditCount> kEdits { {
    { 3, 252, row(1) - 1 },
    { 3, 252, row(2) - 1 },
    { 3, 252, row(3) - 1 },
    { 3, 252, row(4) - 1 },
    { 3, 252, row(5) - 1 },
    { 4, 252, 33 },
} };

const std::array<DamageTypeRow, 4> kDamageTypes { {
    { '1', true, true, { true, true, true }, 5, "Endurance limit", { kSigmaText, 222 },
        { "c", 233 }, "Base number of cycles", 222, { "c", 234 }, "w", "", nullptr, { "R", 222 },
        { nullptr, 236 }, nullptr, "", 450, 3000000, 6, 11, 0.8, 1200, std::nullopt, 3, 1, true,
        false, false, -1, 0, std::nullopt },
    { '2', true, false, { true, false, false }, 5, "Endurance limit", { kSigmaText, 217 },
        { "Flim", 228 }, "Base number of cycles", 216, { "Flim", 229 }, "q", "F", "Relative",
        { "Y", 212 }, { "NT", 222 }, "", "Grey cast iron, nitrided steel - 1,6    steel - 2,5",
        450, 3000000, 9, 17, 0.8, std::nullopt, 2.5, 3, 1, true, true, false, -1, -1, std::nullopt },
    { '3', true, false, { true, false, false }, 5, "Endurance limit", { kSigmaText, 217 },
        { "Hlim", 228 }, "Base number of cycles", 216, { "Hlim", 229 }, "q", "H", "Relative",
        { "Z", 210 }, { "NT", 222 }, "", "Grey cast iron, nitrided steel - 1,3    steel - 1,6",
        700, 100000000, 10, 19, 0.8, std::nullopt, 1.6, 3, 1, true, true, false, -1, -1,
        std::nullopt },
    { '4', false, false, { false, false, true }, 7, "Basic dynamic load rating", { "C", 222 },
        { "", 233 }, "Number of cycles for  C", 222, { "c", 234 }, "p", "",
        "Basic static load rating", { "C", 222 }, { "0", 235 }, "[N]", "", 5000, 1000000, 3,
        std::nullopt, std::nullopt, 10000, std::nullopt, 5, 4, false, false, true, 2, -1,
        17.0 / 3.0 },
} };

const std::array<LoadUnitRow, 3> kLoadUnits { {
    { "[MPa]", 'P', "R", kSigmaText },
    { "[N\u00B7m]", 'M', "M", "M" },
    { "[N]", 'N', "F", "F" },
} };

const std::array<AxisRow, 3> kAxes { {
    { "[cyc]", 'C', "Base number of cycles", "cycles", "Axis  x  (cumulative cycles)" },
    { "[hrs]", 'H', "Base number of hours", "hours", "Axis  x  (cumulative hours)" },
    { "[km]", 'K', "Base number of kilometers", "kilometers",
        "Axis  x  (cumulative kilometers)" },
} };

const std::array<MaterialRow, 2> kMaterials { {
    { true, "e", "Yield point" },
    { false, "m", "Ultimate strength" },
} };

const MaterialRow &materialFor(bool ductile) { return kMaterials[ductile ? 0 : 1]; }

} // namespace uvod
