// The help window of the spectrum windows: an editable help text, closed by F1.
#pragma once

#include "main/Forms.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
struct CaseData;

class TForm6 : public QWidget {
public:
    TForm6(CaseData &c, Forms &f, QWidget *parent = nullptr);

private:
    CaseData &m_case;
    Forms &m_forms;
};
