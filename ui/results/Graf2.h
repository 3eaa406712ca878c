// The damage-per-level chart.
#pragma once

#include "main/Forms.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
struct CaseData;

class TForm4 : public QDialog {
public:
    TForm4(CaseData &c, Forms &f, QWidget *parent = nullptr);

private:
    CaseData &m_case;
    Forms &m_forms;
};
