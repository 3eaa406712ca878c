// The direct-entry window: the spectrum grid, its modes and their conversions.
#pragma once

#include "main/Forms.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
struct CaseData;

class TSpektrum_F : public QDialog {
public:
    TSpektrum_F(CaseData &c, Forms &f, QWidget *parent = nullptr);

    // Written by the main window's switches.
    QLabel *Label58 = nullptr; // rated-load symbol
    QLabel *Label37 = nullptr; // load-column unit
    QLabel *Label29 = nullptr; // cycle-column unit
    QLabel *Label36 = nullptr; // spectrum-length unit
    // Selected by the formula window before it hands its spectrum over.
    QRadioButton *RadioButton3 = nullptr; // "Absolute"
    QRadioButton *RadioButton8 = nullptr; // "Cumulative"

private:
    CaseData &m_case;
    Forms &m_forms;
};
