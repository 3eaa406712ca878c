// The main window's data: where its controls sit, and what each option switch writes.
#pragma once

#include <array>
#include <optional>

namespace uvod {

// ---- Layout --------------------------------------------------------------------------------

// Panel n sits in the window; a control with panel 0 sits in the window itself.
struct PanelSpec {
    int x, y, w, h;
    const char *title;
};
inline constexpr int kPanelCount = 6;
extern const std::array<PanelSpec, kPanelCount> kPanels; // Panel1 .. Panel6

enum class LabelRole { Name, Symbol, Subscript, Unit, Hint, Subtitle };

struct LabelSpec {
    int panel;
    LabelRole role;
    const char *text; // UTF-8
    int x, y, w;
};
inline constexpr int kLabelCount = 23;
extern const std::array<LabelSpec, kLabelCount> kLabels; // Label1 .. Label23

struct RadioSpec {
    int panel;
    const char *caption;
    int x, y, w;
    bool designSelected;
};
inline constexpr int kRadioCount = 14;
extern const std::array<RadioSpec, kRadioCount> kRadios; // RadioButton1 .. RadioButton14

struct ButtonSpec {
    int number; // there is no Button7
    int panel;
    const char *caption;
    int x, y, w, h;
};
extern const std::array<ButtonSpec, 7> kButtons;

struct EditSpec {
    int panel;
    int x, y;
};
inline constexpr int kEditCount = 6;
extern const std::array<EditSpec, kEditCount> kEdits; // Edit1 .. Edit6
inline constexpr int kEditWidth = 75;
inline constexpr int kEditHeight = 21;

// ---- Option switches -----------------------------------------------------------------------

// A label's text and its distance from the left edge of its group.
struct PlacedText {
    const char *text;
    int x;
};

// One damage type: visibility, load units, the labels of the main window, the defaults (none:
// the field keeps its value) and the field formats. A label text marked nullptr is filled in
// when applied, from the material or the load unit.
struct DamageTypeRow {
    char code;
    bool rows45Visible;
    bool materialVisible;
    std::array<bool, 3> loadUnitEnabled; // RadioButton5 .. RadioButton7
    int loadUnitButton; // the button selected by the switch
    const char *label17; // row 1 name
    PlacedText label2; // row 1 symbol
    PlacedText label20; // its subscript
    const char *label19; // row 2 name
    int label4X; // row 2 symbol N
    PlacedText label3; // its subscript
    const char *label11; // row 3 symbol
    const char *label6; // its subscript
    const char *label9; // static row name; nullptr: by material
    PlacedText label14; // static row symbol
    PlacedText label1; // its subscript; text nullptr: by material
    const char *label10; // static row unit; nullptr: the load unit
    const char *label22; // hint under the static row
    std::optional<double> enduranceLimit, baseCycles, exponent, haibachExponent, cortenDolanFactor,
        staticStrength, relativeStaticFactor;
    int exponentWidth, exponentDecimals; // Edit3 and Edit4
    bool rewriteEdit5;
    bool palmgrenOnly; // the Wöhler diagram draws Palmgren only
    int presetLoadUnit; // load unit set before the buttons are switched; -1 none
    int resetLoadUnit; // load unit set after the buttons are switched; -1 none
    std::optional<double> fixedHaibachExponent; // set also for a case read from a file
};
extern const std::array<DamageTypeRow, 4> kDamageTypes; // RadioButton1 .. RadioButton4

struct LoadUnitRow {
    const char *unitText;
    char quantity;
    const char *label14;
    const char *label58; // rated-load symbol of the direct-entry window
};
extern const std::array<LoadUnitRow, 3> kLoadUnits; // RadioButton5 .. RadioButton7

struct AxisRow {
    const char *unitText;
    char quantity;
    const char *label19;
    const char *label52;
    const char *groupBox2;
};
extern const std::array<AxisRow, 3> kAxes; // RadioButton10 .. RadioButton12

struct MaterialRow {
    bool ductile;
    const char *label1;
    const char *label9;
};
extern const std::array<MaterialRow, 2> kMaterials; // RadioButton8, RadioButton9

const MaterialRow &materialFor(bool ductile);

} // namespace uvod
