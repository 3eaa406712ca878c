// Number texts of the entry fields: the core's formats as QStrings and the reading rule on a field.
#pragma once

#include "core/NumberText.h"

#include <QLineEdit>
#include <QString>

#include <optional>
#include <string>

// UTF-8 texts of the core (tables, number texts) as QStrings.
inline QString qs(const std::string &utf8) { return QString::fromStdString(utf8); }
inline QString qs(const char *utf8) { return QString::fromUtf8(utf8); }

inline QString fixedText(double value, int width, int decimals)
{
    return QString::fromStdString(FormatFixed(value, width, decimals));
}

inline QString exponentText(double value) { return QString::fromStdString(FormatExponent(value)); }

// The field's text as a number; nullopt for no number.
inline std::optional<double> readField(const QLineEdit *field)
{
    return ReadNumber(field->text().toStdString());
}
