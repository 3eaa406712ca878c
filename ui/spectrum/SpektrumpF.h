// The window that generates a spectrum by mathematical substitution.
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

class TSpektrump_F : public QDialog {
public:
    TSpektrump_F(CaseData &c, Forms &f, QWidget *parent = nullptr);

    // Written by the main window's x-axis switch.
    QLabel *Label36 = nullptr; // spectrum-length unit
    QLabel *Label44 = nullptr; // cycle-column unit
    QLabel *Label52 = nullptr; // cycle-column header word
    QGroupBox *GroupBox2 = nullptr;
    // Watched by the main window's press hook.
    QPushButton *Button3 = nullptr; // "&Help"
    QPushButton *Button4 = nullptr; // "&Esc"

private:
    CaseData &m_case;
    Forms &m_forms;
};
