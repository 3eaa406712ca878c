/*
 * Holds the constant data behind the main window: where its controls sit and what each option
 * switch writes. Apart from the buttons, which carry their own number, an entry is found by its
 * position, so the order of a table ties it to the control numbers and to the index arithmetic in
 * RadioButtonClick. A damage type row refers to kLoadUnits by index and leaves a text null where
 * the material or the current load unit supplies it. The switches copy from these rows into the
 * case and the labels and never write back.
 */
#include "main/UvodTables.h"

namespace uvod {

namespace {
    // Shared by the starting label, the damage types and the MPa load unit, so they show the same
    // symbol. The escape has to end up as UTF-8 bytes, because the texts are decoded with
    // fromUtf8.
    constexpr const char *kSigmaText = "\u03C3";
    // Rows count from 1 and are 28 pixels apart: row(1) is 46, row(3) is 102 and row(5) is 158.
    // Labels and fields both use it, so a change here moves a whole row together.
    constexpr int row(int n) { return 46 + 28 * (n - 1); } // y of the n-th curve row
    // Wide enough for "Flim" and "Hlim"; a subscript may run under its row's field.
    constexpr int kSubscriptWidth = 26;
}

// Panel n is entry n - 1, so the controls marked 4 belong to "Ultimate load". The other tables
// refer to panels by this number, and reordering the entries would put their controls in the wrong
// group.
const std::array<PanelSpec, kPanelCount> kPanels { {
    { 13, 12, 163, 133, "Type of damage" },
    { 312, 12, 123, 132, "Load in" },
    { 13, 157, 372, 212, "W\u0151hler's diagram" },
    { 13, 379, 373, 110, "Ultimate load" },
    { 416, 210, 157, 137, "Spectrum input" },
    { 183, 12, 123, 133, "Spectrum in" },
} };

using R = LabelRole;
// Label n is entry n - 1, and the code addresses labels by number, so an entry added in the middle
// renumbers those after it. The x values of labels 1, 2, 3, 4, 14 and 20 equal those in the '1'
// row of kDamageTypes. Change both together, or the next switch of damage type moves the label
// back. The y values are set only here, as the switches keep them.
const std::array<LabelSpec, kLabelCount> kLabels { {
    { 4, R::Subscript, "e", 236, 40, kSubscriptWidth }, // Label1
    { 3, R::Symbol, kSigmaText, 222, row(1), 12 },
    { 3, R::Subscript, "c", 234, row(2) + 6, kSubscriptWidth },
    { 3, R::Symbol, "N", 222, row(2), 12 },
    { 3, R::Name, "Exponent", 8, row(3), 205 }, // Label5
    { 3, R::Subscript, "", 233, row(3) + 6, kSubscriptWidth },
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
    { 3, R::Subscript, "c", 233, row(1) + 6, kSubscriptWidth }, // Label20
    { 3, R::Unit, "[cyc.]", 331, row(2), 40 },
    { 4, R::Hint, "", 58, 66, 310 },
    { 3, R::Unit, "[MPa]", 331, row(1), 40 },
} };

// The order must match the ranges in RadioButtonClick: four damage types, three load units, two
// materials, three axis units and two spectrum inputs. "Hours" is RadioButton11, so it reaches
// axisClick(1) and the "[hrs]" row of kAxes. Each panel that has radio buttons marks exactly one
// of them as selected at the start.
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

// The number is stored because 7 is not used, so the last entry, at index 6, is button 8. Buttons
// 1 and 6 have the same panel, position and size; spectrumInputClick shows one and hides the
// other, so the two entries should be moved together.
const std::array<ButtonSpec, 7> kButtons { {
    { 1, 5, "Directly", 34, 34, 86, 36 },
    { 2, 0, "Calculation", 447, 374, 111, 43 },
    { 3, 0, "End", 447, 448, 111, 43 },
    { 4, 0, "Data from file", 450, 10, 111, 43 },
    { 5, 0, "Save to file", 450, 70, 111, 43 },
    { 6, 5, "By calculation", 34, 34, 86, 36 },
    { 8, 0, "Print", 450, 130, 110, 43 },
} };

// The first five fields follow the curve rows, one pixel above their labels; the sixth stands in
// the "Ultimate load" panel. With kEditWidth at 75 a field runs from x = 252 to 327, which leaves
// 4 pixels before the unit labels at 331. A wider field would cover them.
const std::array<EditSpec, kEditCount> kEdits { {
    { 3, 252, row(1) - 1 },
    { 3, 252, row(2) - 1 },
    { 3, 252, row(3) - 1 },
    { 3, 252, row(4) - 1 },
    { 3, 252, row(5) - 1 },
    { 4, 252, 33 },
} };

// Labels: a position is the distance from the left edge of the label's group.
const std::array<DamageTypeRow, 4> kDamageTypes { {
    {
        .code = '1',
        .rows45Visible = true,
        .materialVisible = true,
        .loadUnitEnabled = { true, true, true },
        .loadUnitButton = 5,
        .label17 = "Endurance limit",
        .label2 = { kSigmaText, 222 },
        .label20 = { "c", 233 },
        .label19 = "Base number of cycles",
        .label4X = 222,
        .label3 = { "c", 234 },
        .label11 = "w",
        .label6 = "",
        .label9 = nullptr,
        .label14 = { "R", 222 },
        .label1 = { nullptr, 236 },
        .label10 = nullptr,
        .label22 = "",
        .enduranceLimit = 450,
        .baseCycles = 3000000,
        .exponent = 6,
        .haibachExponent = 11,
        .cortenDolanFactor = 0.8,
        .staticStrength = 1200,
        .relativeStaticFactor = std::nullopt,
        .exponentWidth = 3,
        .exponentDecimals = 1,
        .rewriteEdit5 = true,
        .palmgrenOnly = false,
        .presetLoadUnit = -1,
        .resetLoadUnit = 0,
        .fixedHaibachExponent = std::nullopt,
    },
    {
        .code = '2',
        .rows45Visible = true,
        .materialVisible = false,
        .loadUnitEnabled = { true, false, false },
        .loadUnitButton = 5,
        .label17 = "Endurance limit",
        .label2 = { kSigmaText, 217 },
        .label20 = { "Flim", 228 },
        .label19 = "Base number of cycles",
        .label4X = 216,
        .label3 = { "Flim", 229 },
        .label11 = "q",
        .label6 = "F",
        .label9 = "Relative",
        .label14 = { "Y", 212 },
        .label1 = { "NT", 222 },
        .label10 = "",
        .label22 = "Grey cast iron, nitrided steel - 1,6    steel - 2,5",
        .enduranceLimit = 450,
        .baseCycles = 3000000,
        .exponent = 9,
        .haibachExponent = 17,
        .cortenDolanFactor = 0.8,
        .staticStrength = std::nullopt,
        .relativeStaticFactor = 2.5,
        .exponentWidth = 3,
        .exponentDecimals = 1,
        .rewriteEdit5 = true,
        .palmgrenOnly = false,
        .presetLoadUnit = -1,
        .resetLoadUnit = -1,
        .fixedHaibachExponent = std::nullopt,
    },
    {
        .code = '3',
        .rows45Visible = true,
        .materialVisible = false,
        .loadUnitEnabled = { true, false, false },
        .loadUnitButton = 5,
        .label17 = "Endurance limit",
        .label2 = { kSigmaText, 217 },
        .label20 = { "Hlim", 228 },
        .label19 = "Base number of cycles",
        .label4X = 216,
        .label3 = { "Hlim", 229 },
        .label11 = "q",
        .label6 = "H",
        .label9 = "Relative",
        .label14 = { "Z", 210 },
        .label1 = { "NT", 222 },
        .label10 = "",
        .label22 = "Grey cast iron, nitrided steel - 1,3    steel - 1,6",
        .enduranceLimit = 700,
        .baseCycles = 100000000,
        .exponent = 10,
        .haibachExponent = 19,
        .cortenDolanFactor = 0.8,
        .staticStrength = std::nullopt,
        .relativeStaticFactor = 1.6,
        .exponentWidth = 3,
        .exponentDecimals = 1,
        .rewriteEdit5 = true,
        .palmgrenOnly = false,
        .presetLoadUnit = -1,
        .resetLoadUnit = -1,
        .fixedHaibachExponent = std::nullopt,
    },
    {
        .code = '4',
        .rows45Visible = false,
        .materialVisible = false,
        .loadUnitEnabled = { false, false, true },
        .loadUnitButton = 7,
        .label17 = "Basic dynamic load rating",
        .label2 = { "C", 222 },
        .label20 = { "", 233 },
        .label19 = "Number of cycles for  C",
        .label4X = 222,
        .label3 = { "c", 234 },
        .label11 = "p",
        .label6 = "",
        .label9 = "Basic static load rating",
        .label14 = { "C", 222 },
        .label1 = { "0", 235 },
        .label10 = "[N]",
        .label22 = "",
        .enduranceLimit = 5000,
        .baseCycles = 1000000,
        .exponent = 3,
        .haibachExponent = std::nullopt,
        .cortenDolanFactor = std::nullopt,
        .staticStrength = 10000,
        .relativeStaticFactor = std::nullopt,
        .exponentWidth = 5,
        .exponentDecimals = 4,
        .rewriteEdit5 = false,
        .palmgrenOnly = true,
        .presetLoadUnit = 2,
        .resetLoadUnit = -1,
        .fixedHaibachExponent = 17.0 / 3.0,
    },
} };

// Indexed by loadUnitClick and by the preset and reset indexes of the damage types; bearings
// preset index 2, the "[N]" row. The last two texts are the symbol in the static row and the one
// in the direct-entry window. They differ only for MPa, where the static row shows R and the other
// window σ.
const std::array<LoadUnitRow, 3> kLoadUnits { {
    { "[MPa]", 'P', "R", kSigmaText },
    { "[N\u00B7m]", 'M', "M", "M" },
    { "[N]", 'N', "F", "F" },
} };

// Entry 0 belongs to RadioButton10. The first two members go into the case, while the last three
// are captions: one for the main window and two for the spectrum-by-formula window.
const std::array<AxisRow, 3> kAxes { {
    { "[cyc]", 'C', "Base number of cycles", "cycles", "Axis  x  (cumulative cycles)" },
    { "[hrs]", 'H', "Base number of hours", "hours", "Axis  x  (cumulative hours)" },
    { "[km]", 'K', "Base number of kilometers", "kilometers", "Axis  x  (cumulative kilometers)" },
} };

// Ductile must stay first: RadioButton8 selects entry 0, and materialFor relies on the same order.
const std::array<MaterialRow, 2> kMaterials { {
    { true, "e", "Yield point" },
    { false, "m", "Ultimate strength" },
} };

// Finds the row again from the flag kept in the case. RadioButton9 stores false from entry 1, and
// materialFor(false) returns that entry, with "m" and "Ultimate strength". The reference points
// into the constant table, so it stays valid after the call.
const MaterialRow &materialFor(bool ductile) { return kMaterials[ductile ? 0 : 1]; }

} // namespace uvod
