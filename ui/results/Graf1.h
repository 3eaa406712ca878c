// The Wöhler diagram with the load spectrum.
#pragma once

#include "main/Forms.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
struct CaseData;

class TForm5 : public QDialog {
public:
    TForm5(CaseData &c, Forms &f, QWidget *parent = nullptr);

    // Palmgren, Miner, Haibach, Corten-Dolan; ticking one from code runs its reaction too.
    std::array<QCheckBox *, 4> CheckBoxes {};

private:
    CaseData &m_case;
    Forms &m_forms;
};
