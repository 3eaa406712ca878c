// The field checks of the formula window. Each stores its number before testing it (but the
// level count; a text that is no number stores 0, as in the direct-entry grid), and every
// accepted entry regenerates the spectrum.
#include "spectrum/SpektrumpF.h"

#include "spectrum/SpektrumF.h"

#include "core/Global.h"
#include "core/Spectrum.h"
#include "core/NumberText.h"
#include "toolkit/FieldText.h"
#include "toolkit/Toolkit.h"

#include <QLineEdit>

#include <cmath>
#include <optional>

namespace {

const QString kBadNumber = QStringLiteral("Incorrect number format.");

} // namespace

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

bool TSpektrump_F::refuse(const QString &text, bool plain)
{
    showMessage(text, plain);
    return false;
}

void TSpektrump_F::regenerate()
{
    GenerateFormulaSpectrum();
    RefreshFormulaTable();
}

bool TSpektrump_F::Edit1Exit()
{
    const std::optional<long long> p = ReadWholeNumber(Edit1->text().toStdString());
    if (!p || *p < 2 || *p > 20)
        return refuse(QStringLiteral("Invalid input"), true);
    if (*p == m_case.LevelCount)
        return true;
    m_case.LevelCount = static_cast<std::uint16_t>(*p);
    ArrangeFormulaRows();
    regenerate();
    return true;
}

bool TSpektrump_F::Edit42Exit()
{
    const std::optional<double> x = readField(Edit42);
    m_case.MaxLoad = x.value_or(0);
    if (!x || m_case.MaxLoad <= m_case.MinLoad)
        return refuse(kBadNumber);
    regenerate();
    return true;
}

bool TSpektrump_F::Edit44Exit()
{
    const std::optional<double> x = readField(Edit44);
    m_case.MinLoad = x.value_or(0);
    if (!x || m_case.MinLoad >= m_case.MaxLoad)
        return refuse(kBadNumber);
    regenerate();
    return true;
}

bool TSpektrump_F::Edit43Exit()
{
    const std::optional<double> x = readField(Edit43);
    m_case.SpectrumLength = x.value_or(0);
    if (!x || m_case.SpectrumLength <= 0)
        return refuse(kBadNumber);
    if (m_case.CyclesAtMax > 0 && m_case.SpectrumLength < m_case.CyclesAtMax)
        return refuse(QStringLiteral("Must be greater than Np."));
    Edit43->setText(FormatSpectrumLength(m_case.SpectrumLength));
    m_case.CyclesAtMin = m_case.SpectrumLength;
    Edit46->setText(exponentText(m_case.CyclesAtMin));
    regenerate();
    return true;
}

bool TSpektrump_F::Edit45Exit()
{
    const std::optional<double> x = readField(Edit45);
    m_case.CyclesAtMax = x.value_or(0);
    if (!x || m_case.CyclesAtMax <= 0)
        return refuse(kBadNumber);
    if (m_case.CyclesAtMin > 0 && m_case.CyclesAtMax > m_case.CyclesAtMin)
        return refuse(QStringLiteral("Must be smaller than N1."));
    Edit45->setText(exponentText(m_case.CyclesAtMax));
    regenerate();
    return true;
}

bool TSpektrump_F::Edit46Exit()
{
    const std::optional<double> x = readField(Edit46);
    m_case.CyclesAtMin = x.value_or(0);
    if (!x || m_case.CyclesAtMin <= 0)
        return refuse(kBadNumber);
    if (m_case.CyclesAtMax > 0 && m_case.CyclesAtMax > m_case.CyclesAtMin)
        return refuse(QStringLiteral("Must be greater than Np."));
    Edit46->setText(exponentText(m_case.CyclesAtMin));
    m_case.SpectrumLength = m_case.CyclesAtMin;
    Edit43->setText(FormatSpectrumLength(m_case.SpectrumLength));
    regenerate();
    return true;
}

bool TSpektrump_F::Edit47Exit()
{
    const std::optional<double> x = readField(Edit47);
    m_case.Aggressiveness = x.value_or(0);
    if (!x || m_case.Aggressiveness <= 0)
        return refuse(kBadNumber);
    regenerate();
    return true;
}

bool TSpektrump_F::Edit48KeyPress()
{
    const std::optional<double> f = readField(Edit48);
    m_case.AxisMultiple = f.value_or(0);
    if (!f || *f <= 0)
        return refuse(kBadNumber);
    // A factor that would overflow a count is refused like any bad factor.
    if (!MultiplyGridCycles(m_case, *f))
        return refuse(kBadNumber);
    m_case.SpectrumLength = GridSpectrumLength(m_case);
    Edit43->setText(FormatSpectrumLength(m_case.SpectrumLength));
    m_case.CyclesAtMin = m_case.SpectrumLength;
    m_case.CyclesAtMax = m_case.GridCycles[0];
    Edit45->setText(exponentText(m_case.CyclesAtMax));
    Edit46->setText(exponentText(m_case.CyclesAtMin));
    regenerate();
    return true;
}
