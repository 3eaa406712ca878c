// The damage-per-level table.
#pragma once

#include "main/Forms.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
struct CaseData;

class TForm3 : public QDialog {
public:
    TForm3(CaseData &c, Forms &f, QWidget *parent = nullptr);

private:
    CaseData &m_case;
    Forms &m_forms;
};
