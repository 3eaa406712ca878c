// The results window: damage, equivalent load, service life and safety factors.
#pragma once

#include "main/Forms.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
struct CaseData;

class TForm2 : public QDialog {
public:
    TForm2(CaseData &c, Forms &f, QWidget *parent = nullptr);

private:
    CaseData &m_case;
    Forms &m_forms;
};
