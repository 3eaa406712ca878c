// The main window's curve fields: their checks on leave and Enter, and the hidden trigger.
#include "main/Uvod.h"

#include "core/Global.h"
#include "core/NumberText.h"
#include "toolkit/FieldText.h"
#include "toolkit/Toolkit.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <functional>
#include <optional>

const char *const EditionText = "VIZO - Service life calculations, version 2.1";

namespace {

bool refuse(const char *message)
{
    vizo::errorBox(QString::fromUtf8(message));
    return false;
}

// Sees a field's key presses before the field and before its check.
class KeyPressWatch : public QObject {
public:
    KeyPressWatch(QLineEdit *field, std::function<bool(QKeyEvent *)> onPress)
        : QObject(field)
        , m_onPress(std::move(onPress))
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::KeyPress && m_onPress(static_cast<QKeyEvent *>(event));
    }

private:
    std::function<bool(QKeyEvent *)> m_onPress;
};

} // namespace

void TForm1::watchFields()
{
    using vizo::watchField;
    watchField(
        Edit(1), [this] { return Edit1Exit(); }, vizo::OnLeaveAndEnter);
    watchField(
        Edit(2), [this] { return Edit2Exit(); }, vizo::OnLeave);
    watchField(
        Edit(3), [this] { return Edit3Exit(); }, vizo::OnLeaveAndEnter);
    watchField(
        Edit(4), [this] { return Edit4Exit(); }, vizo::OnLeaveAndEnter);
    watchField(
        Edit(5), [this] { return Edit5Exit(); }, vizo::OnLeave);
    watchField(
        Edit(6), [this] { return Edit6Exit(); }, vizo::OnLeaveAndEnter);
    // Installed after the check, so it sees each key first.
    new KeyPressWatch(Edit(3), [this](QKeyEvent *key) {
        const int k = key->key();
        const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
        // Only keys that type something (Enter, Backspace and Esc included) reach the trigger;
        // Delete types nothing, though X11 hands it a character.
        if (k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Delete
            || (key->text().isEmpty() && !enter))
            return false;
        if (!edit3Trigger())
            return false;
        // The key then acts as usual, but Enter has nothing left to do: no check follows.
        return enter;
    });
}

bool TForm1::edit3Trigger()
{
    if (Edit(3)->text() != QLatin1String("qzq"))
        return false;
    vizo::infoBox(QString::fromUtf8(EditionText));
    Edit(3)->setText(QStringLiteral("5.0"));
    m_case.Exponent = 5.0;
    Edit(3)->setFocus();
    return true;
}

// Edit1 to Edit5 store the number before testing it, so a refused number stays in the case
// until the field is accepted; a text that is no number stores 0.

bool TForm1::Edit1Exit()
{
    const auto value = readField(Edit(1));
    m_case.EnduranceLimit = value.value_or(0.0);
    if (!value || *value <= 0)
        return refuse("Invalid input of Endurance limit.");
    if (m_case.DamageType == '1' && m_case.EnduranceLimit >= m_case.StaticStrength)
        return refuse("Endurance limit can not be greater than ultimate strength(yield point) .");
    setSaveAndPrintEnabled(false);
    return true;
}

bool TForm1::Edit2Exit()
{
    const auto value = readField(Edit(2));
    m_case.BaseCycles = value.value_or(0.0);
    // The field shows what was stored, in its format, whether accepted or not.
    Edit(2)->setText(QString::fromStdString(FormatExponent(m_case.BaseCycles)));
    if (!value || *value <= 0)
        return refuse("Invalid input of Base number of cycles.");
    setSaveAndPrintEnabled(false);
    return true;
}

bool TForm1::Edit3Exit()
{
    const auto value = readField(Edit(3));
    m_case.Exponent = value.value_or(0.0);
    if (!value || *value <= 0)
        return refuse("Invalid input of Exponent.");
    m_case.HaibachExponent = 2 * m_case.Exponent - 1;
    Edit(4)->setText(QString::fromStdString(FormatFixed(m_case.HaibachExponent, 3, 1)));
    setSaveAndPrintEnabled(false);
    return true;
}

bool TForm1::Edit4Exit()
{
    const auto value = readField(Edit(4));
    m_case.HaibachExponent = value.value_or(0.0);
    if (!value || *value <= 0)
        return refuse("Invalid input of Haibach exponent correction.");
    if (m_case.HaibachExponent <= m_case.Exponent)
        return refuse("Haibach exponent must be greater than Exponent w.");
    setSaveAndPrintEnabled(false);
    return true;
}

bool TForm1::Edit5Exit()
{
    const auto value = readField(Edit(5));
    m_case.CortenDolanFactor = value.value_or(0.0);
    if (!value || *value <= 0)
        return refuse("Invalid input of Corten-Dolan exponent correction.");
    setSaveAndPrintEnabled(false);
    return true;
}

bool TForm1::Edit6Exit()
{
    // Kept aside: a refused static strength is not stored.
    const auto value = readField(Edit(6));
    const bool gears = m_case.DamageType == '2' || m_case.DamageType == '3';
    if (!value || *value <= 0)
        return refuse("Invalid input.");
    if (m_case.DamageType == '1' && m_case.EnduranceLimit >= *value)
        return refuse("Ultimate strength (yield point) can not be smaller than endurance limit.");
    if (gears && *value <= 1)
        return refuse("Coefficient must be greater than 1.");
    m_case.StaticStrength = *value;
    if (gears)
        m_case.RelativeStaticFactor = *value;
    setSaveAndPrintEnabled(false);
    return true;
}
