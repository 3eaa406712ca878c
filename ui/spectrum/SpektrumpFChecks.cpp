// The field checks of the formula window: the core's checks, and every accepted entry
// regenerates the spectrum.
#include "spectrum/SpektrumpF.h"

#include "spectrum/SpektrumF.h"

#include "core/EntryChecks.h"
#include "core/Global.h"
#include "core/NumberText.h"
#include "toolkit/FieldText.h"
#include "toolkit/Toolkit.h"

#include <QLineEdit>

#include <cmath>
#include <optional>

std::array<TSpektrump_F::FieldCheck, 7> TSpektrump_F::leaveChecks() const
{
    return { {
        { Edit1, &TSpektrump_F::Edit1Exit },
        { Edit42, &TSpektrump_F::Edit42Exit },
        { Edit43, &TSpektrump_F::Edit43Exit },
        { Edit44, &TSpektrump_F::Edit44Exit },
        { Edit45, &TSpektrump_F::Edit45Exit },
        { Edit46, &TSpektrump_F::Edit46Exit },
        { Edit47, &TSpektrump_F::Edit47Exit },
    } };
}

void TSpektrump_F::connectChecks()
{
    for (const auto &[field, check] : leaveChecks())
        vizo::watchField(
            field, [this, check] { return (this->*check)(); }, vizo::OnLeaveAndEnter);
    vizo::watchField(
        Edit48, [this] { return Edit48KeyPress(); }, vizo::OnEnter);
}

bool TSpektrump_F::checkFocusedField()
{
    for (const auto &[field, check] : leaveChecks()) {
        if (focusWidget() == field)
            return (this->*check)();
    }
    return true;
}

void TSpektrump_F::showMessage(const QString &text, bool plain)
{
    if (plain)
        vizo::plainBox(text);
    else
        vizo::errorBox(text);
}

void TSpektrump_F::regenerate()
{
    GenerateFormulaSpectrum();
    RefreshFormulaTable();
}

bool TSpektrump_F::accepted(const Verdict &verdict)
{
    if (!verdict)
        return true;
    vizo::showRefusal(*verdict);
    return false;
}

bool TSpektrump_F::Edit1Exit()
{
    const std::optional<long long> p = ReadWholeNumber(Edit1->text().toStdString());
    if (!accepted(CheckFormulaLevelCount(p)))
        return false;
    if (*p == m_case.LevelCount)
        return true;
    m_case.LevelCount = static_cast<std::uint16_t>(*p);
    ArrangeFormulaRows();
    regenerate();
    return true;
}

bool TSpektrump_F::Edit42Exit()
{
    if (!accepted(CheckMaxLoad(m_case, readField(Edit42))))
        return false;
    regenerate();
    return true;
}

bool TSpektrump_F::Edit44Exit()
{
    if (!accepted(CheckMinLoad(m_case, readField(Edit44))))
        return false;
    regenerate();
    return true;
}

bool TSpektrump_F::Edit43Exit()
{
    if (!accepted(CheckFormulaLength(m_case, readField(Edit43))))
        return false;
    Edit43->setText(FormatSpectrumLength(m_case.SpectrumLength));
    Edit46->setText(exponentText(m_case.CyclesAtMin));
    regenerate();
    return true;
}

bool TSpektrump_F::Edit45Exit()
{
    if (!accepted(CheckCyclesAtMax(m_case, readField(Edit45))))
        return false;
    Edit45->setText(exponentText(m_case.CyclesAtMax));
    regenerate();
    return true;
}

bool TSpektrump_F::Edit46Exit()
{
    if (!accepted(CheckCyclesAtMin(m_case, readField(Edit46))))
        return false;
    Edit46->setText(exponentText(m_case.CyclesAtMin));
    Edit43->setText(FormatSpectrumLength(m_case.SpectrumLength));
    regenerate();
    return true;
}

bool TSpektrump_F::Edit47Exit()
{
    if (!accepted(CheckAggressiveness(m_case, readField(Edit47))))
        return false;
    regenerate();
    return true;
}

bool TSpektrump_F::Edit48KeyPress()
{
    if (!accepted(ApplyAxisMultiple(m_case, readField(Edit48))))
        return false;
    Edit43->setText(FormatSpectrumLength(m_case.SpectrumLength));
    Edit45->setText(exponentText(m_case.CyclesAtMax));
    Edit46->setText(exponentText(m_case.CyclesAtMin));
    regenerate();
    return true;
}
