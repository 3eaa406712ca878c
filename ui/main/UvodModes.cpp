// The main window's option switches: damage type, load unit, x-axis unit, material and the
// spectrum-input mode.
#include "main/Uvod.h"

#include "core/Global.h"
#include "toolkit/Toolkit.h"
#include "main/UvodTables.h"
#include "results/Graf1.h"
#include "spectrum/SpektrumF.h"
#include "spectrum/SpektrumpF.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace uvod;

namespace {

// Both overloads read the bytes as UTF-8, which the tables need for σ and for the middle dot in
// N·m.
QString text(const char *utf8) { return QString::fromUtf8(utf8); }
QString text(const std::string &utf8) { return QString::fromStdString(utf8); }

// Used for the labels of the spectrum windows; a null label is skipped.
void setText(QLabel *label, const QString &s)
{
    if (label)
        label->setText(s);
}

// Moves the label sideways only. Its y is kept, so a damage type can shift a symbol but never
// takes it out of its row. The label must exist.
void place(QLabel *label, const PlacedText &p)
{
    label->setText(text(p.text));
    label->move(p.x, label->y());
}

} // namespace

// Subtracts the first button number of each group to get a zero-based table index: button 6 gives
// loadUnitClick(1), the N·m row of kLoadUnits. Numbers start at 1, and the limits here must stay
// in step with the order of kRadios.
void TForm1::RadioButtonClick(int n)
{
    if (n <= 4)
        damageTypeClick(kDamageTypes[n - 1]);
    else if (n <= 7)
        loadUnitClick(n - 5);
    else if (n <= 9)
        materialClick(n - 8);
    else if (n <= 12)
        axisClick(n - 10);
    else
        spectrumInputClick(n == 14);
}

// Applies one row to the case, buttons, labels and fields. The load unit is settled first because
// loadUnitClick may run on the way and write labels 1, 10, 14 and 23; the row's own texts come
// later and win. Going from bearings to gears - fracture, Label14 first gets R and then Y.
void TForm1::damageTypeClick(const DamageTypeRow &type)
{
    // Stored before the buttons change, since loadUnitClick tests it to decide whether Label1
    // follows the material.
    m_case.DamageType = type.code;

    // The flags in the case are set even when Form5 does not exist. Choosing another type later
    // does not switch the other hypotheses back on here.
    if (type.palmgrenOnly) {
        m_case.ShowHypothesis = { true, false, false, false };
        if (m_forms.Form5) {
            for (std::size_t h = 0; h < m_forms.Form5->CheckBoxes.size(); ++h) {
                if (QCheckBox *box = m_forms.Form5->CheckBoxes[h])
                    box->setChecked(h == Palmgren);
            }
        }
    }
    // Sets the unit without relying on the button, whose reaction does not run when it is already
    // selected.
    auto forceLoadUnit = [this](int index) {
        m_case.LoadUnitText = kLoadUnits[index].unitText;
        m_case.LoadQuantity = kLoadUnits[index].quantity;
        Label(23)->setText(text(m_case.LoadUnitText));
    };
    if (type.presetLoadUnit >= 0)
        forceLoadUnit(type.presetLoadUnit);

    for (int n : { 7, 12, 8, 13 })
        Label(n)->setVisible(type.rows45Visible);
    Edit(4)->setVisible(type.rows45Visible);
    Edit(5)->setVisible(type.rows45Visible);
    RadioButton(8)->setVisible(type.materialVisible);
    RadioButton(9)->setVisible(type.materialVisible);

    for (int i = 0; i < 3; ++i)
        RadioButton(5 + i)->setEnabled(type.loadUnitEnabled[i]);
    RadioButton(type.loadUnitButton)->setChecked(true); // runs its reaction if it changes

    // Must come before Label10 is filled below, which copies LoadUnitText when the row has no text
    // of its own.
    if (type.resetLoadUnit >= 0)
        forceLoadUnit(type.resetLoadUnit);

    const MaterialRow &material = materialFor(m_case.Ductile);
    Label(17)->setText(text(type.label17));
    place(Label(2), type.label2);
    place(Label(20), type.label20);
    Label(19)->setText(text(type.label19));
    Label(4)->move(type.label4X, Label(4)->y());
    place(Label(3), type.label3);
    Label(11)->setText(text(type.label11));
    Label(6)->setText(text(type.label6));
    Label(9)->setText(text(type.label9 ? type.label9 : material.label9));
    place(Label(14), type.label14);
    place(Label(1), { type.label1.text ? type.label1.text : material.label1, type.label1.x });
    Label(10)->setText(type.label10 ? text(type.label10) : text(m_case.LoadUnitText));
    Label(22)->setText(text(type.label22));

    // A case just read from a file keeps its numbers. An empty default also leaves its field
    // alone: gears - fracture sets the relative static factor to 2.5 but not the static strength.
    if (m_case.LoadedFromFile != 1) {
        const std::pair<const std::optional<double> &, double &> defaults[] = {
            { type.enduranceLimit, m_case.EnduranceLimit },
            { type.baseCycles, m_case.BaseCycles },
            { type.exponent, m_case.Exponent },
            { type.haibachExponent, m_case.HaibachExponent },
            { type.cortenDolanFactor, m_case.CortenDolanFactor },
            { type.staticStrength, m_case.StaticStrength },
            { type.relativeStaticFactor, m_case.RelativeStaticFactor },
        };
        for (const auto &[value, field] : defaults) {
            if (value)
                field = *value;
        }
    }
    // Bearings get 17/3, about 5.6667, even for a loaded case; Edit4 is hidden for them, so it
    // cannot be typed there.
    if (type.fixedHaibachExponent)
        m_case.HaibachExponent = *type.fixedHaibachExponent;

    writeFields(type.exponentWidth, type.exponentDecimals, type.rewriteEdit5);
    // Dropped after one switch, so the next damage type chosen brings its defaults again.
    m_case.LoadedFromFile = 0;
    setSaveAndPrintEnabled(false);
}

void TForm1::loadUnitClick(int index)
{
    const LoadUnitRow &unit = kLoadUnits[index];
    m_case.LoadUnitText = unit.unitText;
    m_case.LoadQuantity = unit.quantity;
    const QString unitText = text(m_case.LoadUnitText);
    Label(10)->setText(unitText);
    Label(23)->setText(unitText);
    Label(14)->setText(text(unit.label14));
    // Only fatigue fracture takes this subscript from the material; the other rows carry their
    // own, NT or 0.
    if (m_case.DamageType == '1')
        Label(1)->setText(text(materialFor(m_case.Ductile).label1));
    if (TSpektrum_F *direct = m_forms.Spektrum_F) {
        if (QLabel *symbol = direct->Label58) {
            // The symbol face stands in for the "Symbol" font: σ and the letters share it.
            const QFont old = symbol->font();
            // pixelSize() is -1 for a font sized in points, and 13 is used then.
            symbol->setFont(vizo::uiFont(vizo::FontFace::SansSerif,
                old.pixelSize() > 0 ? old.pixelSize() : 13, old.bold(), old.italic()));
            symbol->setText(text(unit.label58));
        }
        setText(direct->Label37, unitText);
    }
    setSaveAndPrintEnabled(false);
}

// Changes names and units only; no number is converted here. Either spectrum window may be absent,
// and the main window's labels are updated all the same.
void TForm1::axisClick(int index)
{
    const AxisRow &axis = kAxes[index];
    m_case.AxisUnitText = axis.unitText;
    m_case.AxisQuantity = axis.quantity;
    const QString unitText = text(m_case.AxisUnitText);
    Label(21)->setText(unitText);
    TSpektrum_F *direct = m_forms.Spektrum_F;
    TSpektrump_F *formula = m_forms.Spektrump_F;
    if (direct) {
        setText(direct->Label29, unitText);
        setText(direct->Label36, unitText);
    }
    if (formula) {
        setText(formula->Label36, unitText);
        setText(formula->Label44, unitText);
    }
    setSaveAndPrintEnabled(false);
    Label(19)->setText(text(axis.label19));
    if (formula) {
        setText(formula->Label52, text(axis.label52));
        if (formula->GroupBox2)
            formula->GroupBox2->setTitle(text(axis.groupBox2));
    }
}

// Writes both labels without testing the damage type, which fits because the two material buttons
// are shown for fatigue fracture alone.
void TForm1::materialClick(int index)
{
    const MaterialRow &material = kMaterials[index];
    m_case.Ductile = material.ductile;
    Label(1)->setText(text(material.label1));
    Label(9)->setText(text(material.label9));
    setSaveAndPrintEnabled(false);
}

// Does nothing unless the matching button is selected, so a call for a button that was just
// switched off has no effect.
void TForm1::spectrumInputClick(bool byFormula)
{
    if (!RadioButton(byFormula ? 14 : 13)->isChecked())
        return;
    Button(6)->setVisible(byFormula);
    Button(1)->setVisible(!byFormula);
    m_case.SpectrumByFormula = byFormula;
    setSaveAndPrintEnabled(false);
}
